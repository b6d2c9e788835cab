#pragma once

#include "platform/display/Font.h"

#include <map>
#include <memory>
#include <string>

typedef struct _TTF_Font TTF_Font;

namespace platform {

// An outline face read by SDL2_ttf, opened once per pixel size (and a bold file when given).
class TtfFont : public Font {
public:
    // Throws std::runtime_error when the file is not a readable face.
    TtfFont(std::string path, std::string boldPath = "");
    ~TtfFont() override;

    bool isBitmap() const override { return false; }
    float lineHeight(float size, bool bold) override;
    float measure(std::string_view utf8, float size, bool bold, bool kerning) override;
    LineCoverage lineCoverage(std::string_view utf8, float size, bool bold, bool italic, bool underline,
                              bool kerning) override;

private:
    std::string path_, boldPath_;
    std::map<std::pair<int, bool>, TTF_Font*> faces_;
    TTF_Font* face(float size, bool bold);
};

} // namespace platform
