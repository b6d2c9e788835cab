#include "platform/display/NullRenderer.h"
#include "platform/display/PictureDecoder.h"
#include "platform/display/Renderer.h"
#include "platform/display/Texture.h"

#include <gtest/gtest.h>

#include "support/HostilePictures.h"

#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace platform;

namespace {

struct NullBackend {
    NullBackend() { Renderer::setCurrent(std::make_shared<NullRenderer>(64, 64)); }
    ~NullBackend() { Renderer::setCurrent(nullptr); }
};

std::string readAll(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A small PNG of the given kind, with pixels that differ row to row and column to column.
std::string writtenPng(int w, int h, png_uint_32 format, std::filesystem::path file)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = format;
    if (format & PNG_FORMAT_FLAG_COLORMAP)
        image.colormap_entries = 256;
    std::vector<png_byte> px(PNG_IMAGE_SIZE(image));
    std::vector<png_byte> map(PNG_IMAGE_COLORMAP_SIZE(image));
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = static_cast<png_byte>((i * 37 + i / static_cast<size_t>(w) * 11) & 255);
    if (format & PNG_FORMAT_FLAG_COLORMAP)
        for (size_t i = 0; i < map.size(); ++i)
            map[i] = static_cast<png_byte>(i * 7);
    EXPECT_TRUE(png_image_write_to_file(&image, file.c_str(), 0, px.data(), 0,
                                        (format & PNG_FORMAT_FLAG_COLORMAP) ? map.data() : nullptr));
    return file.string();
}

std::vector<uint32_t> pixelsOf(const spTexture& t)
{
    return t && t->native() ? t->native()->pixels() : std::vector<uint32_t>();
}

} // namespace

// Decoded in slices of any size, a picture has the same
// pixels as decoded whole from its file, whatever kind of PNG it is: the game's own atlases and
// maps and the other colour kinds.
TEST(PictureDecoder, SlicesOfAnySizeGiveThePixelsOfAWholeDecode)
{
    NullBackend backend;
    const auto dir = std::filesystem::temp_directory_path() / ("picdec-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path pictures = std::filesystem::path(WORDGAME_BINARY_DIR) / "assets/graphics/mobile";
    const std::vector<std::string> files = {
        (pictures / "startup.png").string(), // RGBA
        (pictures / "map1-9.png").string(),  // RGB
        writtenPng(37, 23, PNG_FORMAT_GRAY, dir / "gray.png"),
        writtenPng(40, 9, PNG_FORMAT_GA, dir / "ga.png"),
        writtenPng(17, 31, PNG_FORMAT_RGB_COLORMAP, dir / "palette.png"),
        writtenPng(5, 70, PNG_FORMAT_RGBA, dir / "rgba.png"),
    };
    for (const auto& file : files) {
        const std::vector<uint32_t> whole = pixelsOf(Texture::fromFile(file));
        ASSERT_FALSE(whole.empty()) << file;
        for (const size_t budget : {size_t(1), size_t(5000), size_t(1) << 30}) {
            PictureDecoder d(readAll(file));
            int steps = 0;
            double last = 0;
            while (!d.step(budget)) {
                ++steps;
                EXPECT_GE(d.progress(), last) << file;
                EXPECT_LT(d.progress(), 1) << file;
                last = d.progress();
                ASSERT_LT(steps, 100000) << file;
            }
            EXPECT_FALSE(d.failed()) << file << ": " << d.error();
            EXPECT_EQ(d.progress(), 1);
            EXPECT_EQ(pixelsOf(d.takeTexture()), whole) << file << " in slices of " << budget;
            if (budget == (size_t(1) << 30)) {
                EXPECT_EQ(steps, 0) << "one big enough step decodes it all";
            }
            if (budget == 1 && file == files[0]) {
                EXPECT_GT(steps, 20) << "a little input a step";
            }
        }
    }
    std::filesystem::remove_all(dir);
}

// A picture that cannot be decoded ends failed, with a reason, and gives no texture.
TEST(PictureDecoder, BadPicturesFailWithAReason)
{
    NullBackend backend;
    const std::string good =
        readAll(std::filesystem::path(WORDGAME_BINARY_DIR) / "assets/graphics/mobile/startup.png");
    std::string corrupt = good;
    for (size_t i = good.size() / 2; i < good.size() / 2 + 64; ++i)
        corrupt[i] = static_cast<char>(corrupt[i] ^ 0x5A);
    struct Case {
        const char* name;
        std::string bytes;
        int maxSide;
    };
    const Case cases[] = {
        {"empty", "", 4096},
        {"not a picture", "GIF89a....", 4096},
        {"cut short", good.substr(0, good.size() / 3), 4096},
        {"corrupt data", corrupt, 4096},
        {"larger than allowed", good, 1000},
    };
    for (const Case& c : cases) {
        PictureDecoder d(c.bytes, c.maxSide);
        int steps = 0;
        while (!d.step(1 << 16))
            ASSERT_LT(++steps, 10000) << c.name;
        EXPECT_TRUE(d.failed()) << c.name;
        EXPECT_FALSE(d.error().empty()) << c.name;
        EXPECT_EQ(d.takeTexture(), nullptr) << c.name;
    }
}

namespace {

// The whole picture read by libjpeg in one go, as ARGB words.
std::vector<uint32_t> jpegPixelsAtOnce(const std::string& bytes)
{
    jpeg_decompress_struct d{};
    jpeg_error_mgr err{};
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&d, TRUE);
    d.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&d);
    std::vector<uint32_t> px(static_cast<size_t>(d.output_width) * d.output_height);
    while (d.output_scanline < d.output_height) {
        JSAMPROW r = reinterpret_cast<JSAMPROW>(px.data() + static_cast<size_t>(d.output_scanline) * d.output_width);
        jpeg_read_scanlines(&d, &r, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return px;
}

} // namespace

// Photos come as JPEG as well: any kind of them decodes in slices to the pixels libjpeg gives
// for the whole file at once.
TEST(PictureDecoder, JpegPhotosInSlicesHaveThePixelsOfAWholeDecode)
{
    NullBackend backend;
    struct Case {
        const char* name;
        int w, h;
        testsupport::JpegKind kind;
    };
    const Case cases[] = {
        {"colour", 75, 41, {}},
        {"grey", 33, 70, {1}},
        {"progressive", 64, 96, {3, true}},
        {"restart markers", 50, 50, {3, false, 1}},
    };
    for (const Case& c : cases) {
        const std::string bytes = testsupport::jpegFile(c.w, c.h, c.kind);
        const std::vector<uint32_t> whole = jpegPixelsAtOnce(bytes);
        for (const size_t budget : {size_t(1), size_t(700), size_t(1) << 30}) {
            PictureDecoder d(bytes);
            int steps = 0;
            while (!d.step(budget))
                ASSERT_LT(++steps, 100000) << c.name;
            ASSERT_FALSE(d.failed()) << c.name << ": " << d.error();
            EXPECT_EQ(d.width(), c.w) << c.name;
            EXPECT_EQ(pixelsOf(d.takeTexture()), whole) << c.name << " in slices of " << budget;
            if (budget == 1) {
                EXPECT_GT(steps, c.h / 2) << c.name << ": a row or a kilobyte a step";
            }
        }
    }
}

// Pictures made to hang, exhaust or mislead a decoder end failed early, with a reason that says
// what was wrong, and having decoded no pixel: a hang or a bomb in a friend's picture or a banner
// never reaches the frame loop.
TEST(PictureDecoder, HostilePicturesAreRefusedEarlyWithAReason)
{
    NullBackend backend;
    using namespace testsupport;
    std::string jpegDamaged = jpegFile(64, 64);
    // Bytes lost in the middle of the data, as a torn download leaves them.
    jpegDamaged.replace(jpegDamaged.size() / 2, 16, std::string(16, '\xFF'));
    const std::string jpeg = jpegFile(64, 64);
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
        int maxSteps;
        bool beforeAnyPixel;
    };
    const Case cases[] = {
        {"a PNG cut after a chunk header", pngCutAfterChunkHeader(), "ends early", 2, true},
        {"a PNG whose background chunk claims more than the file holds", pngWithOverlongChunk(), "ends early", 3,
         true},
        {"a 16000 x 16000 PNG bomb", pngBomb(), "16000 x 16000", 1, true},
        {"a JPEG cut short", jpeg.substr(0, jpeg.size() / 2), "ends early", 10, false},
        {"a JPEG whose header says 16000 x 16000", jpegClaiming(16000, 16000), "16000 x 16000", 1, true},
        {"a progressive JPEG of 190 scans", jpegFile(64, 64, {3, true, 0, true}), "scans", 10, true},
        {"a damaged JPEG", jpegDamaged, "", 10, false},
        {"a CMYK JPEG", jpegFile(16, 16, {4}), "CMYK", 1, true},
    };
    for (const Case& c : cases) {
        PictureDecoder d(c.bytes, 4096);
        int steps = 0;
        while (!d.step(1 << 19))
            ASSERT_LT(++steps, c.maxSteps) << c.name;
        EXPECT_TRUE(d.failed()) << c.name;
        EXPECT_NE(d.error().find(c.says), std::string::npos) << c.name << ": " << d.error();
        if (c.beforeAnyPixel) {
            EXPECT_EQ(d.decodedPixels(), 0u) << c.name;
        }
        EXPECT_EQ(d.takeTexture(), nullptr) << c.name;
    }
}
