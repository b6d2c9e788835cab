// Packs a folder of PNG pictures into one atlas PNG and its TextureAtlas XML.
// Usage: atlas_packer <name> <picture dir> <out dir> [max side]
// Each picture's texture name is its path under the picture dir without ".png".
#include <stb_image.h>
#include <stb_image_write.h>
#include <stb_rect_pack.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The gap is added to the right and bottom of each packed rectangle, so neighbours stay at least 2
// pixels apart. A 30 x 40 picture reserves 32 x 42, and a picture 64 wide needs a page wider than
// 64.
constexpr int kPadding = 2;

// The rgba buffer holds w * h * 4 bytes with no row padding, which the row copy in main relies on.
// The position x, y means something only after pack() has returned true.
struct Picture {
    std::string name;
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    int x = 0, y = 0;
};

std::string escapeXml(const std::string& s)
{
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

// Tries one page size. On failure it returns before touching any picture, so main can call it
// again on the same list with the next size.
bool pack(std::vector<Picture>& pics, int width, int height)
{
    // One node per pixel column lets the packer work with exact widths instead of rounding them
    // up.
    std::vector<stbrp_node> nodes(width);
    stbrp_context ctx;
    stbrp_init_target(&ctx, width, height, nodes.data(), width);
    std::vector<stbrp_rect> rects(pics.size());
    for (size_t i = 0; i < pics.size(); ++i) {
        // The id carries the picture's index, so positions are copied back correctly whatever
        // order the rectangles are in.
        rects[i].id = static_cast<int>(i);
        rects[i].w = pics[i].w + kPadding;
        rects[i].h = pics[i].h + kPadding;
    }
    if (!stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size()))) return false;
    for (auto& r : rects) {
        pics[r.id].x = r.x;
        pics[r.id].y = r.y;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::cerr << "usage: atlas_packer <name> <picture dir> <out dir> [max side]\n";
        return 2;
    }
    std::string name = argv[1];
    fs::path in = argv[2], out = argv[3];
    int maxSide = argc > 4 ? std::atoi(argv[4]) : 4096;

    std::vector<Picture> pics;
    for (auto& e : fs::recursive_directory_iterator(in)) {
        if (!e.is_regular_file() || e.path().extension() != ".png") continue;
        Picture p;
        // A file ui/star.png under the picture dir becomes "ui/star", with forward slashes on
        // every platform.
        fs::path rel = fs::relative(e.path(), in);
        rel.replace_extension();
        p.name = rel.generic_string();
        int n = 0;
        // The final 4 asks for RGBA whatever the file holds; n receives the file's own channel
        // count and is not needed.
        unsigned char* data = stbi_load(e.path().c_str(), &p.w, &p.h, &n, 4);
        if (!data) {
            std::cerr << "error: " << e.path() << ": cannot read picture\n";
            return 1;
        }
        p.rgba.assign(data, data + static_cast<size_t>(p.w) * p.h * 4);
        stbi_image_free(data);
        pics.push_back(std::move(p));
    }
    if (pics.empty()) {
        std::cerr << "error: " << in << ": no pictures\n";
        return 1;
    }
    // Tall pictures first packs tighter; the name keeps the order stable between runs.
    std::sort(pics.begin(), pics.end(), [](const Picture& a, const Picture& b) {
        // Directory iteration has no specified order, so without the name as tie-break equal
        // heights could pack differently.
        return a.h != b.h ? a.h > b.h : a.name < b.name;
    });
    // The smallest power-of-two page that holds everything, the squarer of two equal areas first.
    std::vector<std::pair<int, int>> sizes;
    // A limit of 4096 gives 7 lengths per side and 49 sizes. A limit of 1000 stops at 512, and one
    // below 64 leaves no candidates, which ends in the "do not fit" error.
    for (int w = 64; w <= maxSide; w *= 2)
        for (int h = 64; h <= maxSide; h *= 2) sizes.push_back({w, h});
    std::sort(sizes.begin(), sizes.end(), [](auto a, auto b) {
        long aa = static_cast<long>(a.first) * a.second, bb = static_cast<long>(b.first) * b.second;
        if (aa != bb) return aa < bb;
        // For example 128 x 128 and 64 x 256 both cover 16384 pixels; their side differences are 0
        // and 192, so the square is tried first.
        return std::abs(a.first - a.second) < std::abs(b.first - b.second);
    });
    int side = 0, h2 = 0;
    for (auto [w, h] : sizes) {
        if (pack(pics, w, h)) {
            side = w;
            h2 = h;
            break;
        }
    }
    if (side == 0) {
        std::cerr << "error: " << name << ": pictures do not fit in " << maxSide << " x " << maxSide << "\n";
        return 1;
    }

    // Zeroed bytes leave the padding and unused space fully transparent.
    std::vector<unsigned char> page(static_cast<size_t>(side) * h2 * 4, 0);
    for (auto& p : pics)
        for (int row = 0; row < p.h; ++row)
            std::memcpy(&page[(static_cast<size_t>(p.y + row) * side + p.x) * 4], &p.rgba[static_cast<size_t>(row) * p.w * 4],
                        static_cast<size_t>(p.w) * 4);

    fs::create_directories(out);
    fs::path png = out / (name + ".png"), xml = out / (name + ".xml");
    if (!stbi_write_png(png.c_str(), side, h2, 4, page.data(), side * 4)) {
        std::cerr << "error: cannot write " << png << "\n";
        return 1;
    }
    // Reordering is harmless here because the pixels are already copied and each picture carries
    // its own position. It lists the XML entries by name.
    std::sort(pics.begin(), pics.end(), [](const Picture& a, const Picture& b) { return a.name < b.name; });
    std::ofstream x(xml);
    x << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TextureAtlas imagePath=\"" << escapeXml(name) << ".png\">\n";
    for (auto& p : pics)
        x << "  <SubTexture name=\"" << escapeXml(p.name) << "\" x=\"" << p.x << "\" y=\"" << p.y << "\" width=\"" << p.w
          << "\" height=\"" << p.h << "\"/>\n";
    x << "</TextureAtlas>\n";
    // A stream that failed to open ignores the writes above and tests false here, giving exit code
    // 1.
    return x ? 0 : 1;
}
