// The placement of a step's bubbles, arrow and text panel on the screen.
#include "core/managers/LayoutManager.h"
#include "core/utils/AlignUtil.h"
#include "game/model/TutorialsModel.h"
#include "game/model/BoardRules.h"
#include "platform/display/Stage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game {

using platform::Value;

// The prefix follows the orientation at the moment of the call, landscape when the service is not
// set. Null and missing entries both come back as an undefined value, the one case fromLayout
// tests for; a found entry is cloned, so the layout's own value is not handed out.
Value TutorialsModel::layoutObject(const std::string& name) const
{
    const bool landscape = services_.isLandscape ? services_.isLandscape() : true;
    const Value v = core::LayoutManager::ask((landscape ? "TutorialObjects." : "TutorialObjects_Portrait.") + name);
    return v.isNullish() ? Value() : v.clone();
}

// A name the layout lacks gives none silently, while an entry of the wrong shape is also logged
// with the kind and name. Nothing is cached, so a step shown again after a turn of the screen
// reads the entry of the new orientation.
template <typename Record>
std::optional<Record> TutorialsModel::fromLayout(const char* kind, const std::string& name) const
{
    const Value record = layoutObject(name);
    if (record.isUndefined())
        return std::nullopt;
    std::string why;
    auto r = Record::read(record, &why);
    if (!r)
        warn(std::string(kind) + " " + name + " of the layout left out: " + why);
    return r;
}

std::optional<TutorialBubble> TutorialsModel::processBubble(const TutorialSource<TutorialBubble>& bubble) const
{
    if (const auto* b = std::get_if<TutorialBubble>(&bubble))
        return *b;
    return fromLayout<TutorialBubble>("bubble", std::get<std::string>(bubble));
}

// Moves bubbles from layout numbers to their place in three steps: edge shift, scaling, then
// origin and offset. With x = 100, a step scale of 0.5, an origin at 30 scaled by 2 and an offset
// of 5, x becomes 100 * 0.5 * 2 + 35 = 135. It changes the list in place, so running it twice on
// the same bubbles would move them twice.
void TutorialsModel::offsetBubble(const TutorialStep& step, std::vector<TutorialBubble>& bubbles) const
{
    platform::DisplayObject* o = step.bubbleOrigin.empty() ? nullptr : origin(step.bubbleOrigin);
    const bool landscape = services_.isLandscape ? services_.isLandscape() : true;
    const bool sticks = step.stickToOppositeEdge[landscape ? 0 : 1];
    const platform::Point design = core::LayoutManager::getDefaultLayoutSize(landscape);
    const double stageW = core::AlignUtil::STAGE_WIDTH(), stageH = core::AlignUtil::STAGE_HEIGHT();
    const double s = step.bubblesScale == 0 ? 1 : step.bubblesScale;
    // A missing origin or one scaled to 0 counts as scale 1, so bubbles keep their size.
    const double sx = o && o->scaleX() != 0 ? o->scaleX() : 1;
    const double sy = o && o->scaleY() != 0 ? o->scaleY() : 1;
    const double ox = (o ? o->x() : 0) + step.bubblesOffset.x;
    const double oy = (o ? o->y() : 0) + step.bubblesOffset.y;
    for (TutorialBubble& b : bubbles) {
        // A bubble that found its object already has its final box; scaling or offsetting it would
        // pull it off the object.
        if (followBubble(b))
            continue;
        double x = b.x, y = b.y;
        // Keeps the distance to the right and bottom edges of the design size: at x = 900 in a
        // design 1000 wide, a stage 1200 wide gives 1100, still 100 from the edge.
        if (sticks) {
            x = stageW - (design.x - x);
            y = stageH - (design.y - y);
        }
        b.x = x * s * sx + ox;
        b.y = y * s * sy + oy;
        b.width *= s * sx;
        b.height *= s * sy;
    }
}

// False leaves the bubble untouched, and offsetBubble then places it by its own numbers, which so
// serve as the fallback while the object is hidden, gone or off the stage.
bool TutorialsModel::followBubble(TutorialBubble& bubble) const
{
    platform::DisplayObject* o = bubble.follow.empty() ? nullptr : followed(bubble.follow);
    platform::Stage* stage = o ? o->stage() : nullptr;
    if (!stage)
        return false;
    // The object's own place on the stage, whatever the stage's shape did to its screen's layout;
    // the padding shows a little of what surrounds it.
    const platform::Rectangle r = o->getBounds(stage);
    const platform::Point at = screenOrigin();
    const double pad = bubble.padding;
    bubble.x = r.x - at.x - pad;
    bubble.y = r.y - at.y - pad;
    // The padding counts twice because x and y already moved back by it once: a width of 80 with
    // padding 5 gives 90, five more on each side.
    bubble.width = r.width + 2 * pad;
    bubble.height = r.height + 2 * pad;
    return true;
}

// Cells become pixels by slot size times board scale, then the board's position is added: with
// cells 30 pixels wide and the board at x = 100, column 3 starts at 190. A value of exactly 10
// still counts as cells. The flag stays set in the result, so convert a bubble only once.
TutorialBubble TutorialsModel::transformBoardBubble(const TutorialBubble& bubble) const
{
    // Only a board bubble is in cells: a small bubble in pixels stays where it is.
    if (!bubble.boardBubble || bubble.x > 10 || bubble.y > 10 || bubble.width > 10 || bubble.height > 10)
        return bubble;
    const platform::Point pos = services_.boardPos ? services_.boardPos() : platform::Point{};
    const double scale = services_.boardScale ? services_.boardScale() : 1;
    const double cw = BoardRules::SLOT_SIZE * scale, ch = BoardRules::SLOT_SIZE * scale;
    TutorialBubble b = bubble;
    b.x = bubble.x * cw + pos.x;
    b.y = bubble.y * ch + pos.y;
    b.width = bubble.width * cw;
    b.height = bubble.height * ch;
    return b;
}

// Bubbles without area are skipped, and with none left the result is an empty rectangle. Boxes
// {10, 20, 30, 40} and {50, 10, 20, 20} give {10, 10, 60, 50}.
platform::Rectangle TutorialsModel::getBubblesBoundingBox(const std::vector<TutorialBubble>& list)
{
    bool any = false;
    double l = 0, t = 0, r = 0, btm = 0;
    for (const TutorialBubble& b : list) {
        if (b.width <= 0 || b.height <= 0)
            continue;
        // The first box sets the edges outright; starting from zeros would stretch the result to
        // the screen's corner.
        if (!any) {
            l = b.x, t = b.y, r = b.x + b.width, btm = b.y + b.height;
            any = true;
        } else {
            l = std::min(l, b.x), t = std::min(t, b.y), r = std::max(r, b.x + b.width), btm = std::max(btm, b.y + b.height);
        }
    }
    if (!any)
        return {};
    return {static_cast<float>(l), static_cast<float>(t), static_cast<float>(r - l), static_cast<float>(btm - t)};
}

std::optional<TutorialArrowRecord> TutorialsModel::processArrow(const TutorialSource<TutorialArrowRecord>& arrow) const
{
    if (const auto* a = std::get_if<TutorialArrowRecord>(&arrow))
        return *a;
    return fromLayout<TutorialArrowRecord>("arrow", std::get<std::string>(arrow));
}

// Puts the arrow at the middle of the named side of the box: for {100, 50, 200, 80}, right gives
// (300, 90) turned by pi / 2. The incoming x, y and rotation are ignored. The offsets are already
// added to x and y, and the copy kept in the result must not be added again.
TutorialArrowRecord TutorialsModel::determineArrowByDirection(const TutorialArrowRecord& arrow, const platform::Rectangle& box)
{
    const std::string& dir = arrow.direction;
    const double pi = std::numbers::pi;
    double x = 0, y = 0, rotation = 0;
    if (dir == "left") {
        x = box.left(), y = box.top() + box.height / 2, rotation = -pi / 2;
    } else if (dir == "right") {
        x = box.right(), y = box.top() + box.height / 2, rotation = pi / 2;
    } else if (dir == "up" || dir == "top") {
        x = box.left() + box.width / 2, y = box.top(), rotation = 0;
    } else if (dir == "down" || dir == "bottom") {
        x = box.left() + box.width / 2, y = box.bottom(), rotation = pi;
    } else {
        // No position: the overlay shows no arrow.
        TutorialArrowRecord none;
        none.direction = dir;
        return none;
    }
    TutorialArrowRecord a;
    a.direction = dir;
    if (arrow.offsets) {
        a.offsets = arrow.offsets;
        x += arrow.offsets->x;
        y += arrow.offsets->y;
    }
    a.x = x;
    a.y = y;
    a.rotation = rotation;
    return a;
}

// A named panel comes back as the layout has it, without the board's position. A written record is
// shifted only when it has both x and y: (10, 20) with the board at (100, 50) gives (110, 70).
std::optional<TutorialPanelRecord> TutorialsModel::processPanel(const TutorialSource<TutorialPanelRecord>& panel) const
{
    if (const auto* name = std::get_if<std::string>(&panel))
        return fromLayout<TutorialPanelRecord>("panel", *name);
    const TutorialPanelRecord& p = std::get<TutorialPanelRecord>(panel);
    if (p.x && p.y) {
        // Relative to the board while it shows; on any other screen, to the screen itself.
        const bool board = !services_.boardShown || services_.boardShown();
        const platform::Point pos = board && services_.boardPos ? services_.boardPos() : platform::Point{};
        TutorialPanelRecord placed;
        placed.x = pos.x + *p.x;
        placed.y = pos.y + *p.y;
        return placed;
    }
    return p;
}

} // namespace game
