#pragma once

#include "game/model/vos/LevelVO.h"
#include "platform/display/Sprite.h"
#include "platform/display/Texture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace game {

// The board's frame: a backing under every cell of the level's shape and an outline around it
// (edges, outer corners, inner corners in holes, joints), plus drop exits under the columns in
// collect mode. Built once per level; it never changes and takes no touches.
class Frame : public platform::Sprite {
public:
    static constexpr int OUTLINE = 6;  // thickness of the outline
    static constexpr int INSET = 13;   // where straight pieces start from a corner
    static constexpr int DROP_EXIT_OVERLAP = 3;

    // One picture of the frame, placed by its top-left corner and turned about it.
    struct Piece {
        std::string texture;
        int rotation = 0;  // degrees, clockwise
        float x = 0, y = 0;
        bool operator==(const Piece&) const = default;
    };
    using Rows = std::vector<std::vector<Serializer::LayoutCell>>;

    // Backings first, then the outline cell by cell, then the drop exits (collect mode only),
    // whose width comes from the drop exit's picture.
    static std::vector<Piece> pieces(const Rows& rows, bool collect, float dropExitWidth = 0);

    explicit Frame(const LevelVO& level,
                   std::function<platform::spTexture(const std::string&)> getTexture = {});
    ~Frame() override;
    void dispose() override;

    int levelNo() const { return levelNo_; }
    LevelMode levelMode() const { return levelMode_; }

private:
    int levelNo_ = 0;
    Rows levelData_;
    LevelMode levelMode_ = LevelMode::None;
    std::vector<Piece> pieces_;
};

using spFrame = std::shared_ptr<Frame>;

} // namespace game
