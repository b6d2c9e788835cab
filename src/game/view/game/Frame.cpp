/*
 * Turns a level's layout into a flat list of placed pictures, then into one image child for each,
 * in list order, so backings lie under the outline and drop exits on top. Filled cells draw the
 * outline on the outer rim of the grid, and empty cells draw the edges they share with filled
 * neighbours. The geometry needs no display objects, only the drop exit's width, which the
 * constructor looks up first.
 */
#include "game/view/game/Frame.h"

#include "game/model/GameModel.h"
#include "game/view/game/Gem.h"
#include "platform/display/Image.h"

#include <cmath>
#include <numbers>

namespace game {

namespace {

constexpr const char* BACK = "frame/back";
constexpr const char* VERTICAL = "frame/vertical";
constexpr const char* HORIZONTAL = "frame/horizontal";
constexpr const char* CORNER = "frame/corner";
constexpr const char* INNER_CORNER = "frame/innerCorner";
constexpr const char* SHORT_VERTICAL = "frame/shortVertical";
constexpr const char* SHORT_HORIZONTAL = "frame/shortHorizontal";
constexpr const char* DROP_EXIT = "frame/dropExit";

// Anything outside the layout or past the end of a shorter row counts as empty, so callers can ask
// for neighbours without checking bounds.
struct Grid {
    const Frame::Rows& rows;
    bool filled(int r, int c) const
    {
        if (r < 0 || c < 0 || r >= static_cast<int>(rows.size()))
            return false;
        const auto& row = rows[static_cast<size_t>(r)];
        return c < static_cast<int>(row.size()) && row[static_cast<size_t>(c)].type != Serializer::NOTHING;
    }
};

} // namespace

std::vector<Frame::Piece> Frame::pieces(const Rows& rows, bool collect, float dropExitWidth)
{
    const float S = static_cast<float>(Gem::GEM_SLOT_SIZE.x);
    const float m = OUTLINE, k = INSET;
    const Grid g{rows};
    // Two lists keep each backing under the outline of its neighbours, whichever cell comes first.
    std::vector<Piece> backs, outline;
    const int lastRow = static_cast<int>(rows.size()) - 1;

    for (int r = 0; r <= lastRow; ++r) {
        const int lastCol = static_cast<int>(rows[static_cast<size_t>(r)].size()) - 1;
        for (int c = 0; c <= lastCol; ++c) {
            const float x = c * S, y = r * S;
            auto add = [&](const char* t, int rot, float px, float py) { outline.push_back({t, rot, px, py}); };
            if (g.filled(r, c)) {
                backs.push_back({BACK, 0, x, y});
                // These mark the rim of the layout only. A filled cell beside a hole adds nothing
                // on that side, because the hole draws the edge when its own turn comes.
                const bool left = c == 0, right = c == lastCol, top = r == 0, bottom = r == lastRow;
                if (left)
                    add(VERTICAL, 0, x - m, y + k);
                if (right)
                    add(VERTICAL, 0, x + S, y + k);
                if (top)
                    add(HORIZONTAL, 0, x + k, y - m);
                if (bottom)
                    add(HORIZONTAL, 0, x + k, y + S);
                if (left && top)
                    add(CORNER, 0, x - m, y - m);
                // Straight pieces start k = 13 in from the cell's corner, so where the outline
                // runs on into the next cell, a short joint starting 13 before the shared boundary
                // bridges the gap.
                if (left && g.filled(r - 1, c))
                    add(SHORT_VERTICAL, 0, x - m, y - k);
                // A piece turns about its own top-left corner, so its anchor moves with the angle:
                // at -90 it reaches right and up from its point, at 90 left and down, at 180 left
                // and up. That is why this one is anchored at the outer bottom, y + S + m.
                if (left && bottom)
                    add(CORNER, -90, x - m, y + S + m);
                if (left && g.filled(r + 1, c))
                    add(SHORT_VERTICAL, 0, x - m, y + S - k);
                if (g.filled(r, c + 1) && top)
                    add(SHORT_HORIZONTAL, 0, x + S - k, y - m);
                if (g.filled(r, c + 1) && bottom && !top)
                    add(SHORT_HORIZONTAL, 0, x + S - k, y + S);
                if (right && top)
                    add(CORNER, 90, x + S + m, y - m);
                if (right && g.filled(r - 1, c))
                    add(SHORT_VERTICAL, 0, x + S, y - k);
                if (right && bottom)
                    add(CORNER, 180, x + S + m, y + S + m);
                continue;
            }
            // A hole draws inside its own cell: the strip for a left neighbour starts at x, and
            // the one for a right neighbour at x + S - m, so its thickness ends on the boundary.
            const bool L = g.filled(r, c - 1), R = g.filled(r, c + 1);
            const bool T = g.filled(r - 1, c), B = g.filled(r + 1, c);
            if (L)
                add(VERTICAL, 0, x, y + k);
            if (R)
                add(VERTICAL, 0, x + S - m, y + k);
            if (T)
                add(HORIZONTAL, 0, x + k, y);
            if (B)
                add(HORIZONTAL, 0, x + k, y + S - m);
            // Per corner: both edges, only the vertical one (diagonal filled / not), only the
            // horizontal one (diagonal filled / not).
            struct Choice {
                const char* t;
                int rot;
                float x, y;
            };
            // With both edges the outline bends inside the hole. With one edge, a filled diagonal
            // means it runs straight on and needs a joint, while an open diagonal means it turns
            // round the neighbour's outer corner. With L and the upper-left diagonal filled but T
            // empty, the pick is SHORT_VERTICAL at (x, y - k). With neither edge, nothing is
            // added, even if the diagonal is filled.
            auto corner = [&](bool v, bool h, bool diagonal, Choice both, Choice vFilled, Choice vOpen, Choice hFilled,
                              Choice hOpen) {
                const Choice* pick = nullptr;
                if (v && h)
                    pick = &both;
                else if (v)
                    pick = diagonal ? &vFilled : &vOpen;
                else if (h)
                    pick = diagonal ? &hFilled : &hOpen;
                if (pick)
                    add(pick->t, pick->rot, pick->x, pick->y);
            };
            corner(L, T, g.filled(r - 1, c - 1), {INNER_CORNER, 0, x, y}, {SHORT_VERTICAL, 0, x, y - k},
                   {CORNER, 90, x + m, y - m}, {SHORT_HORIZONTAL, 0, x - k, y}, {CORNER, -90, x - m, y + m});
            corner(L, B, g.filled(r + 1, c - 1), {INNER_CORNER, -90, x, y + S}, {SHORT_VERTICAL, 0, x, y + S - k},
                   {CORNER, 180, x + m, y + S + m}, {SHORT_HORIZONTAL, 0, x - k, y + S - m},
                   {CORNER, 0, x - m, y + S - m});
            corner(R, T, g.filled(r - 1, c + 1), {INNER_CORNER, 90, x + S, y}, {SHORT_VERTICAL, 0, x + S - m, y - k},
                   {CORNER, 0, x + S - m, y - m}, {SHORT_HORIZONTAL, 0, x + S - k, y}, {CORNER, 180, x + S + m, y + m});
            corner(R, B, g.filled(r + 1, c + 1), {INNER_CORNER, 180, x + S, y + S},
                   {SHORT_VERTICAL, 0, x + S - m, y + S - k}, {CORNER, -90, x + S - m, y + S + m},
                   {SHORT_HORIZONTAL, 0, x + S - k, y + S - m}, {CORNER, 90, x + S + m, y + S - m});
        }
    }

    std::vector<Piece> out = std::move(backs);
    out.insert(out.end(), outline.begin(), outline.end());
    if (collect && !rows.empty()) {
        const int columns = static_cast<int>(rows[0].size());
        for (int c = 0; c < columns; ++c)
            for (int r = lastRow; r >= 0; --r)
                if (g.filled(r, c)) {
                    // The exit is centred under the column's lowest filled cell and overlaps it by
                    // 3: with a slot of 80 and a picture 50 wide, column 1 and row 4 give x = 80 +
                    // 15 = 95 and y = 400 - 3 = 397.
                    const float x = std::round(c * S + (S - dropExitWidth) / 2);
                    out.push_back({DROP_EXIT, 0, x, std::round((r + 1) * S - DROP_EXIT_OVERLAP)});
                    break;
                }
    }
    return out;
}

Frame::Frame(const LevelVO& level, std::function<platform::spTexture(const std::string&)> getTexture)
    : levelNo_(level.number), levelData_(level.layout), levelMode_(level.levelMode())
{
    // Without a texture source the pieces are still computed, with null pictures and an exit width
    // of 0.
    auto texture = [&](const std::string& name) { return getTexture ? getTexture(name) : nullptr; };
    const auto exit = levelMode_ == GameModel::COLLECT_MODE ? texture(DROP_EXIT) : nullptr;
    pieces_ = pieces(levelData_, levelMode_ == GameModel::COLLECT_MODE, exit ? static_cast<float>(exit->width()) : 0);
    for (const Piece& p : pieces_) {
        auto image = std::make_shared<platform::Image>(texture(p.texture));
        image->setPosition(p.x, p.y);
        // Pieces keep degrees but the image takes radians, so 90 becomes about 1.571.
        if (p.rotation)
            image->setRotation(static_cast<float>(p.rotation * std::numbers::pi / 180));
        image->setTouchable(false);
        addChild(image);
    }
    // Touches go straight to the board; nothing here is ever hit-tested.
    setTouchable(false);
}

Frame::~Frame() = default;

void Frame::dispose()
{
    if (isDisposed())
        return;
    // The level number and mode are left alone and can still be read after disposal.
    levelData_.clear();
    pieces_.clear();
    Sprite::dispose();
}

} // namespace game
