#pragma once

#include "platform/display/Sprite.h"

#include <optional>
#include <string>

namespace core {

// A container that lays its children out by itself as a column, a row or a grid, after every
// add, remove and setting write (or once on the next frame after invalidate).
class Group : public platform::Sprite {
public:
    static constexpr const char* VERTICAL_LAYOUT = "verticalLayout";
    static constexpr const char* HORIZONTAL_LAYOUT = "horizontalLayout";
    static constexpr const char* TILE_LAYOUT = "tileLayout";
    static constexpr const char* COLUMNS_ORIENTATION = "columnsOrientation";
    static constexpr const char* ROWS_ORIENTATION = "rowsOrientation";

    explicit Group(std::string layout, float gap = 0, std::string align = "alignNone");
    ~Group() override;

    // Null children are skipped; each call lays out.
    platform::spDisplayObject addChild(platform::spDisplayObject child);
    platform::spDisplayObject addChildAt(platform::spDisplayObject child, int index);
    platform::spDisplayObject removeChild(const platform::spDisplayObject& child, bool dispose = false);
    platform::spDisplayObject removeChildAt(int index, bool dispose = false);

    const std::string& layout() const { return layout_; }
    void setLayout(const std::string& layout);
    const std::string& align() const { return align_; }
    const std::string& orientation() const { return orientation_; }
    void setOrientation(const std::string& orientation);
    int requestedRows() const { return requestedRows_; }
    void setRequestedRows(int rows);
    int requestedColumns() const { return requestedColumns_; }
    void setRequestedColumns(int columns);
    float horizontalGap() const { return horizontalGap_; }
    void setHorizontalGap(float gap);
    float verticalGap() const { return verticalGap_; }
    void setVerticalGap(float gap);
    std::optional<float> standardWidth() const { return standardWidth_; }
    void setStandardWidth(std::optional<float> width);
    std::optional<float> standardHeight() const { return standardHeight_; }
    void setStandardHeight(std::optional<float> height);

    // One layout on the next frame, however often it is asked for before.
    void invalidate();
    void move(float x, float y);
    void updateLayout();

protected:
    // Adds and removes through the base container lay out too.
    void onChildrenChanged() override;

private:
    std::string layout_;
    std::string align_;
    std::string orientation_ = COLUMNS_ORIENTATION;
    int requestedRows_ = 0;
    int requestedColumns_ = 3;
    float horizontalGap_ = 0;
    float verticalGap_ = 0;
    std::optional<float> standardWidth_, standardHeight_;
    bool invalid_ = false;

    float widthOf(platform::DisplayObject& child);
    float heightOf(platform::DisplayObject& child);
};

using spGroup = std::shared_ptr<Group>;

} // namespace core
