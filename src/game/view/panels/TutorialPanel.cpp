/*
 * Turns one tutorial step into a dimmed overlay. Bubbles are resolved first, since the holes, the
 * pass areas, the text position and the arrow all derive from them. Holes are cut into a CPU pixel
 * buffer that becomes a texture once and is then emptied, so cutting must be finished before the
 * dimming is shown. Everything else sits in a content layer offset by the model's screen origin,
 * so code that compares with stage edges adds that offset. The text panel is placed before the
 * skip button, which avoids it. Board marks, sent as events, use cell coordinates, while drawing
 * uses transformed ones.
 */
#include "game/view/panels/TutorialPanel.h"

#include "core/managers/AnimationsManager.h"
#include "core/managers/LayoutManager.h"
#include "core/utils/AlignUtil.h"
#include "core/utils/DisplayUtil.h"
#include "core/utils/ObjectUtil.h"
#include "game/events/TutorialEvent.h"
#include "game/model/TutorialsModel.h"
#include "game/view/components/DialogParts.h"
#include "game/view/game/Item.h"
#include "platform/anim/Juggler.h"
#include "platform/display/Quad.h"
#include "platform/display/Scale9Image.h"
#include "platform/display/TouchEvent.h"
#include "platform/event/EventDispatcher.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace game {

using platform::Point;
using platform::Value;

namespace {

// Only the width is tested; the joining code checks the height of the growing strip itself.
bool isBoardCell(const TutorialBubble& b) { return b.boardBubble && b.width == 1; }

platform::Point pointOf(double x, double y) { return {static_cast<float>(x), static_cast<float>(y)}; }

} // namespace

// A model of its own is created only when the services carry none, so model() has one of the two
// to return.
TutorialPanel::TutorialPanel(const ViewServices& services, TutorialStep step)
    : services_(services), step_(std::move(step)),
      ownModel_(services.models.tutorials ? nullptr : std::make_unique<TutorialsModel>())
{
}

bool TutorialPanel::allowsTouch(platform::Point stagePoint) const
{
    return !disabler_ || disabler_->checkBubbles(stagePoint);
}

TutorialsModel& TutorialPanel::model() const
{
    return services_.models.tutorials ? *services_.models.tutorials : *ownModel_;
}

// Joins cells only if they follow one another in the list and touch along one axis. Cells (3,4),
// (4,4), (5,4) give one strip at x 3 with width 3. An L such as (3,4), (4,4), (4,5) gives two,
// because a strip already 2 wide cannot grow downwards.
std::vector<TutorialBubble> TutorialPanel::joinBoardCells(const std::vector<TutorialBubble>& bubbles)
{
    std::vector<TutorialBubble> holes;
    std::optional<TutorialBubble> strip;
    std::optional<TutorialBubble> previous;
    for (const TutorialBubble& b : bubbles) {
        // A bubble that is not a cell goes straight to the result without ending the current
        // strip, so it can come before a strip that began earlier.
        if (!isBoardCell(b)) {
            holes.push_back(b);
            continue;
        }
        if (strip && previous) {
            const double dx = b.x - previous->x;
            const double dy = b.y - previous->y;
            const double w = strip->width, h = strip->height;
            if ((dx == 1 || dx == -1) && dy == 0 && h == 1) {
                // Growing leftwards moves the strip's origin to the new cell: (5,4) then (4,4)
                // gives x 4, width 2. Taking the whole cell overwrites the size, so the other
                // dimension is put back and the grown one is set below.
                if (dx == -1) {
                    strip = b;
                    strip->height = h;
                }
                strip->width = w + 1;
            } else if ((dy == 1 || dy == -1) && dx == 0 && w == 1) {
                if (dy == -1) {
                    strip = b;
                    strip->width = w;
                }
                strip->height = h + 1;
            } else {
                // The cell does not extend the strip, so the strip is finished and a new one
                // starts here.
                holes.push_back(*strip);
                strip = b;
            }
        } else {
            strip = b;
        }
        // Adjacency is measured from the last cell, not from the strip's origin, which stays at
        // the left or top end while the strip grows right or down.
        previous = b;
    }
    // The last strip has no following cell to close it, so it is added after the loop; an empty
    // list leaves nothing to add.
    if (strip)
        holes.push_back(*strip);
    return holes;
}

void TutorialPanel::createChildren()
{
    TutorialsModel& m = model();
    const bool simple = step_.simpleClick();
    const Value overlayAlpha = core::LayoutManager::ask("TutorialPanel.overlay.alpha");
    // An invisible bubble step still builds the dimming, with zero alpha, so the blocker exists as
    // usual. A layout value that is not a number falls back to 0.7.
    buildDimming(step_.invisibleBubble ? 0.0f : static_cast<float>(overlayAlpha.isNumber() ? overlayAlpha.toNumber() : 0.7));

    content_ = std::make_shared<platform::Sprite>();
    // A temporary blocker without a texture holds the pass areas until showDimming() replaces it
    // with the textured one.
    disabler_ = std::make_shared<TutorialScreen>(nullptr);
    const Point origin = m.screenOrigin();
    content_->setPosition(origin.x, origin.y);
    addChild(content_);

    // Bubbles: resolved now, in the orientation of this moment.
    std::vector<TutorialBubble> list;
    // Bubbles the model cannot resolve are dropped, so the list may end up empty even when the
    // step names some.
    for (const auto& source : step_.bubbles)
        if (auto b = m.processBubble(source))
            list.push_back(std::move(*b));
    m.offsetBubble(step_, list);
    const bool hasBubbles = !list.empty();
    if (hasBubbles) {
        // Copied before the transformation below, because the marks are sent as board rows and
        // columns.
        marks_ = list;
        holes_ = joinBoardCells(list);
        for (TutorialBubble& b : list)
            b = m.transformBoardBubble(b);
        // A step closed by a tap gets no pass areas, though its holes are still cut: they show the
        // place without letting touches through.
        disabler_->setBubbles(simple ? std::vector<TutorialBubble>{} : list);
        disabler_->setOffset({content_->x(), content_->y()});
        for (auto& hole : holes_) {
            hole = m.transformBoardBubble(hole);
            cutHole(hole, {content_->x(), content_->y()});
        }
        box_ = TutorialsModel::getBubblesBoundingBox(list);
    }
    {
        // The blocker takes its pass areas with it onto the finished dimming.
        const std::vector<TutorialBubble> pass = disabler_->bubbles();
        // The list above is a copy, because this call releases the blocker it came from.
        showDimming();
        disabler_->setBubbles(pass);
        disabler_->setOffset({content_->x(), content_->y()});
    }
    // From here on the order matters: the text and the arrow read box_, and the skip button reads
    // the final blocker and the text's bounds.
    buildTextPanel(hasBubbles);
    buildAnimation(list);
    buildArrow();
    if (step_.skipButton)
        buildSkipButton();
    // The listener is on the whole panel, so a touch beginning on any touchable part of it closes
    // a tap step. Other steps ignore it.
    on<platform::TouchEvent>(platform::DisplayEvents::TOUCH, this, [this](platform::TouchEvent& e) {
        if (step_.simpleClick() && e.getTouch(this, platform::TouchPhase::Began)) {
            TutorialEvent close(TutorialEvent::CLOSE_TUTORIAL);
            services_.send(close);
        }
    });
    sendFunnel();
    Panel::createChildren();
}

void TutorialPanel::buildDimming(float alpha)
{
    // Half the stage's resolution: the dimming has no detail but the holes' edges.
    dimW_ = std::clamp((core::AlignUtil::STAGE_WIDTH() + 1) / DIMMING_SCALE, 1, 2048);
    // Adding 1 before the integer division rounds up, so an odd size is still covered: 601 gives
    // 301 pixels, shown as 602. The clamp keeps the buffer between 1 and 2048 a side.
    dimH_ = std::clamp((core::AlignUtil::STAGE_HEIGHT() + 1) / DIMMING_SCALE, 1, 2048);
    dimAlpha_ = std::clamp(alpha, 0.0f, 1.0f);
    // Alpha goes in the top byte and the colour bits stay zero, which makes black: alpha 0.5 gives
    // 128, or 0x80000000.
    dimPixels_.assign(static_cast<size_t>(dimW_) * dimH_, static_cast<uint32_t>(std::lround(dimAlpha_ * 255)) << 24);
}

// The hole's shape is cut out of the dimming on the CPU, its edge smoothed over one pixel.
void TutorialPanel::cutHole(const TutorialBubble& hole, Point at)
{
    // The hole comes in content coordinates. Adding the layer's position and dividing by the scale
    // gives buffer pixels: x 100 with the layer at 20 becomes 60.
    const double k = DIMMING_SCALE;
    const double x = (hole.x + at.x) / k, y = (hole.y + at.y) / k;
    const double w = hole.width / k, h = hole.height / k;
    // An empty hole would divide by zero in the ellipse formula. The buffer is also empty once the
    // dimming has been shown.
    if (w <= 0 || h <= 0 || dimPixels_.empty())
        return;
    const bool ellipse = hole.type == TutorialsModel::TUTORIAL_BUBBLE_ELLIPSE;
    double r = 0;
    if (hole.type == TutorialsModel::TUTORIAL_BUBBLE_ROUND_RECT) {
        r = hole.rectRadius;
        if (r <= 0)
            r = DEFAULT_RECT_RADIUS;
        // The radius is in stage pixels, so it is scaled too, then limited to half the shorter
        // side so that the corner arcs cannot overlap. Types other than the ellipse and the
        // rounded rectangle keep radius 0 and get square corners.
        r = std::min({r / k, w / 2, h / 2});
    }
    const double cx = x + w / 2, cy = y + h / 2, hw = w / 2, hh = h / 2;
    // The scan covers the hole plus a pixel around it for the smoothed edge, clipped to the
    // buffer; a hole wholly outside gives an empty range.
    const int x0 = std::max(0, static_cast<int>(std::floor(x)) - 1), x1 = std::min(dimW_, static_cast<int>(std::ceil(x + w)) + 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(y)) - 1), y1 = std::min(dimH_, static_cast<int>(std::ceil(y + h)) + 1);
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) {
            // Distances are taken from the pixel's centre, and the absolute value folds all four
            // quadrants into one.
            const double dx = std::abs(px + 0.5 - cx), dy = std::abs(py + 0.5 - cy);
            double sd;
            if (ellipse) {
                // This k is the normalised radius, 1 on the ellipse's edge. Scaling its excess by
                // the shorter half axis approximates the distance to the edge in pixels, negative
                // inside.
                const double k = std::sqrt((dx * dx) / (hw * hw) + (dy * dy) / (hh * hh));
                sd = (k - 1) * std::min(hw, hh);
            } else {
                // Signed distance to a rounded rectangle. With half sizes 20 and 10 and r 4, a
                // pixel 22 right of the centre has qx 6 and qy -6, so sd is 6 - 4 = 2, two pixels
                // outside.
                const double qx = dx - (hw - r), qy = dy - (hh - r);
                const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
                sd = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - r;
            }
            // A pixel half a unit or more inside is cut fully, one on the edge by half, one half a
            // unit outside not at all.
            const double cover = std::clamp(0.5 - sd, 0.0, 1.0);
            if (cover <= 0)
                continue;
            uint32_t& p = dimPixels_[static_cast<size_t>(py) * dimW_ + px];
            // Scaling the alpha already there, rather than setting it, lets holes overlap: a later
            // soft edge cannot darken what an earlier hole cleared.
            const double a = (p >> 24) * (1 - cover);
            p = static_cast<uint32_t>(std::lround(a)) << 24;
        }
}

// Consumes the pixel buffer and puts the new blocker at index 0, under the content layer added
// earlier. The new blocker starts without the old one's pass areas, so the caller sets them again.
void TutorialPanel::showDimming()
{
    disabler_ = std::make_shared<TutorialScreen>(platform::Texture::fromPixels(dimW_, dimH_, dimPixels_));
    disabler_->setScale(static_cast<float>(DIMMING_SCALE));
    dimPixels_.clear();
    dimPixels_.shrink_to_fit();
    addChildAt(disabler_, 0);
}

void TutorialPanel::buildTextPanel(bool hasBubbles)
{
    TutorialsModel& m = model();
    // A step without a panel record, or with one the model cannot resolve, starts from an empty
    // record, which the layout's defaults then fill. The size is read only after that.
    TutorialPanelRecord rec =
        step_.panel ? m.processPanel(TutorialSource<TutorialPanelRecord>(*step_.panel)).value_or(TutorialPanelRecord{})
                    : TutorialPanelRecord{};
    std::string why;
    const auto defaults = TutorialPanelRecord::read(core::LayoutManager::ask("TutorialPanel.defaultPanelSize"), &why);
    if (defaults)
        rec.fillFrom(*defaults);
    const float w = static_cast<float>(rec.width), h = static_cast<float>(rec.height);

    textPanel_ = std::make_shared<platform::Sprite>();
    // The text panel ignores touches, so it does not take those meant for what lies beneath it.
    textPanel_->setTouchable(false);
    content_->addChild(textPanel_);
    const auto grid = core::LayoutManager::askRectangle("TutorialPanel.defaultPanelSize.grid");
    auto support = std::make_shared<platform::Scale9Image>(services_.texture("tutorialPanel"),
                                                           grid.value_or(platform::Rectangle{40, 40, 40, 40}));
    support->setWidth(w);
    support->setHeight(h);
    support_ = support;
    textPanel_->addChild(support_);

    const Point padding = core::LayoutManager::askPoint("TutorialPanel.txtTutorial.padding").value_or(Point{0, 0});
    // A step closed by a tap shifts its text off the close icon; the box narrows by the shift on
    // both sides so it stays inside the padding.
    Point shift{0, 0};
    if (step_.simpleClick())
        shift = core::LayoutManager::askPoint("TutorialPanel.txtTutorial.offset").value_or(Point{0, 0});
    Value sizes = Value::object();
    // The shift counts twice because the box stays centred before it moves. With width 300,
    // padding 20 and shift -15 the box is 250 wide and starts at 25 - 15 = 10, still half the
    // padding from the edge.
    sizes.set("width", static_cast<int>(w - padding.x - 2 * std::abs(shift.x)));
    sizes.set("height", static_cast<int>(h - padding.y - 2 * std::abs(shift.y)));
    txt_ = core::DisplayUtil::createTextFieldFromStyle(core::LayoutManager::askStyle("TutorialPanel.txtTutorial", sizes));
    txt_->setText(services_.text(step_.text));
    textPanel_->addChild(txt_);
    txt_->setPosition(std::round((w - txt_->width()) / 2 + shift.x), std::round((h - txt_->height()) / 2 + shift.y));

    const double x = rec.x.value_or(0), y = rec.y.value_or(0);
    // An explicit position counts only when both coordinates are non-zero; otherwise the panel
    // goes beside the bubbles or is centred.
    if (x != 0 && y != 0) {
        textPanel_->setPosition(static_cast<float>(x), static_cast<float>(y));
    } else if (hasBubbles) {
        core::AlignUtil::placeAround(box_, textPanel_.get(), rec.offsets.value_or(DEFAULT_PANEL_OFFSETS), {10, 10});
    } else {
        // The board's area while the board shows; the stage anywhere else.
        const TutorialServices& s = m.services();
        // Without a boardShown callback the board counts as shown, but its area is used only if
        // boardPos is there too. The area is nine slots square.
        const bool board = !s.boardShown || s.boardShown();
        platform::Rectangle area = core::AlignUtil::stageRect();
        if (board && s.boardPos) {
            const float side = 9.0f * Item::SLOT_SIZE;
            area = {s.boardPos().x, s.boardPos().y, side, side};
        }
        const Point off = rec.offsets.value_or(Point{0, 0});
        textPanel_->setPosition(std::round(area.x + (area.width - w) / 2 + off.x),
                                std::round(area.y + (area.height - h) / 2 + off.y));
    }
    // Needs the panel's position, so it comes after all three placements. It may also shorten the
    // text.
    placeMascot(hasBubbles);
    if (step_.simpleClick()) {
        closeIcon_ = std::make_shared<platform::MovieClip>(
            services_.assets ? services_.assets->getTextures("closeTutorial") : std::vector<platform::spTexture>{},
            static_cast<float>(DEFAULT_CLOSE_ICON_FPS));
        closeIcon_->setCurrentFrame(0);
        closeIcon_->setLoop(true);
        closeIcon_->play();
        closeIcon_->setTouchable(false);
        core::LayoutManager::position(closeIcon_.get(), Value("TutorialPanel.closeTutorial"));
        textPanel_->addChild(closeIcon_);
    }
    // Comes last, because the mascot and the close icon are children that widen the panel's
    // bounds.
    keepTextOnStage();
}

void TutorialPanel::keepTextOnStage()
{
    // However it was placed (against a board laid out for another stage shape, centred on the
    // board's area), the text with its mascot stays whole on the stage.
    const float margin = 10;
    // The bounds are relative to the content layer; adding its position gives stage coordinates.
    const platform::Rectangle b = textPanel_->getBounds(content_.get());
    const float left = b.x + content_->x(), top = b.y + content_->y();
    auto shift = [margin](float start, float size, float room) {
        float d = 0;
        // The far edge is corrected first and the near edge second, so the near one wins if the
        // panel is too large. In a room of 760, start 700 with size 200 moves by -150 to 550,
        // while start 0 with size 800 moves to 10.
        if (start + size > room - margin)
            d = room - margin - (start + size);
        if (start + d < margin)
            d = margin - start;
        return d;
    };
    const float dx = shift(left, b.width, static_cast<float>(core::AlignUtil::STAGE_WIDTH()));
    const float dy = shift(top, b.height, static_cast<float>(core::AlignUtil::STAGE_HEIGHT()));
    textPanel_->setPosition(std::round(textPanel_->x() + dx), std::round(textPanel_->y() + dy));
}

void TutorialPanel::placeMascot(bool hasBubbles)
{
    gnome_ = std::make_shared<GnomeAnimation>(services_.texturesByPrefix(), &services_.jug());
    gnome_->setTouchable(false);
    textPanel_->addChild(gnome_);
    const float w = support_->width(), h = support_->height();
    // Without a clip the size counts as 0, and only the fixed distances matter.
    const float gh = gnome_->clip() ? gnome_->clip()->height() : 0;
    const float top = textPanel_->y();
    // On the panel's top edge the mascot reaches into the panel: the text starts below it.
    auto onTop = [&] {
        gnome_->setPosition(std::floor(w / 2), -40);
        if (!txt_)
            return;
        const platform::Rectangle m = gnome_->getBounds(textPanel_.get());
        const float below = m.y + m.height, bottom = txt_->y() + txt_->height();
        // The text gives up only the height the mascot covers and keeps its bottom edge: text from
        // 30 to 130 with the mascot reaching 50 becomes 50 to 130. If the mascot would cover all
        // of it, the text is left alone.
        if (m.height > 0 && below > txt_->y() && below < bottom) {
            txt_->setHeight(bottom - below);
            txt_->setY(std::round(below));
        }
    };
    // The mascot stands on top when the panel starts above the bubbles' lower edge and has at
    // least the mascot's height over it.
    if (hasBubbles && top < box_.bottom() && top >= gh) {
        onTop();
    } else {
        // Prefers the side away from the bubbles: right when the panel lies right of the box's
        // left edge.
        bool right = hasBubbles && textPanel_->x() > box_.x;
        // The mascot stays whole on the stage: beside the panel on the side where it fits.
        const float gw = gnome_->clip() ? gnome_->clip()->width() : 0;
        const float left = content_->x() + textPanel_->x();
        if (!right && left - 70 - gw / 2 < 0)
            right = true;
        else if (right && left + w + 70 + gw / 2 > core::AlignUtil::STAGE_WIDTH())
            right = false;
        gnome_->setPosition(right ? w + 70 : -70, std::round(h / 2));
        // If neither side has room, the top position replaces the one just set. On a stage 480
        // wide, a panel at 60 with width 360 and a mascot 100 wide would reach -60 on the left and
        // 540 on the right.
        if (left - 70 - gw / 2 < 0 && left + w + 70 + gw / 2 > core::AlignUtil::STAGE_WIDTH())
            onTop();
    }
}

void TutorialPanel::buildAnimation(const std::vector<TutorialBubble>& bubbles)
{
    const std::string& anim = step_.animation;
    if (anim == "arrow") {
        // A path needs at least two points. They are the bubbles' transformed positions, in list
        // order.
        if (bubbles.size() < 2)
            return;
        std::vector<Point> tiles;
        for (const TutorialBubble& b : bubbles)
            tiles.push_back(pointOf(b.x, b.y));
        pathArrow_ = TutorialArrow::create(content_.get(), std::move(tiles), services_.texture("tutorialArrow2"), &services_.jug());
        pathArrow_->play();
    } else if (anim == "hint1Anim" || anim == "hint2Anim") {
        core::AnimationsManager* anims = services_.animations;
        hint_ = anims ? anims->createArmature(anim, "common") : nullptr;
        if (!hint_)
            return;
        hint_->display()->setTouchable(false);
        if (!bubbles.empty())
            hint_->display()->setPosition(box_.x, box_.y);
        content_->addChild(hint_->display());
        // Each finished loop of the hint restarts the marks, keeping the board in step with the
        // animation. The first round is started by hand below, as no loop has ended yet.
        hint_->addEventListener(platform::Armature::LOOP_COMPLETE, [this](platform::Event&) { startMarks(); }, this);
        hint_->play("start", 9999);
        startMarks();
    }
}

void TutorialPanel::startMarks()
{
    // Calls left from the previous round go first, then all tiles are unmarked, so no late call
    // can mark a tile in the new round.
    cancelMarks();
    for (const TutorialBubble& b : marks_)
        sendMark(b, false);
    platform::Juggler& j = services_.jug();
    for (size_t i = 0; i < marks_.size(); ++i) {
        // Tiles light up one after another on the hint's timeline, at 30 frames a second: frames
        // 24, 35 and 46 give about 0.8, 1.17 and 1.53 seconds.
        const double frames = MARK_FIRST_FRAME + MARK_FRAME_STEP * static_cast<double>(i);
        const TutorialBubble b = marks_[i];
        markCalls_.push_back(j.delayCall(this, frames / 30.0, [this, b] { sendMark(b, true); }));
    }
}

void TutorialPanel::cancelMarks()
{
    for (auto& c : markCalls_)
        if (c)
            c->cancel();
    markCalls_.clear();
}

void TutorialPanel::sendMark(const TutorialBubble& bubble, bool selected)
{
    TutorialEvent e(TutorialEvent::SELECT_TILE_TUTORIAL);
    // Board bubbles count y in rows and x in columns; the cast drops any fraction.
    e.row = static_cast<int32_t>(bubble.y);
    e.column = static_cast<int32_t>(bubble.x);
    e.isSelected = selected;
    services_.send(e);
}

void TutorialPanel::buildArrow()
{
    TutorialsModel& m = model();
    if (!step_.arrow)
        return;
    std::optional<TutorialArrowRecord> a = m.processArrow(*step_.arrow);
    if (!a)
        return;
    // A direction makes the model work out the arrow from the bubbles' bounding box; without one
    // the record's own position is used.
    if (!a->direction.empty())
        a = TutorialsModel::determineArrowByDirection(*a, box_);
    // Guards the dereferences of x and y below.
    if (!a->placed())
        return;
    arrow_ = core::DisplayUtil::showArrow(services_.texture("tutorialArrow"), pointOf(*a->x, *a->y), a->rotation);
    content_->addChild(arrow_);
}

void TutorialPanel::buildSkipButton()
{
    const Value label = core::LayoutManager::ask("TutorialPanel.skipButton.label");
    skipButton_ = core::Button::createButton(
        services_.texture("panels/skipTutorialButton"),
        [this](const auto&) {
            TutorialEvent close(TutorialEvent::CLOSE_TUTORIAL);
            services_.send(close);
        },
        services_.text("button_skipTutorial"), label.isObject() ? core::LabelStyle(label) : core::LabelStyle());
    content_->addChild(skipButton_);
    // At the stage's bottom-right corner; where that would cover a hole (the board reaches the
    // corner on some stage shapes) or the text, at the next corner free of them, the offset
    // mirrored: a hole under the button could not be tapped.
    const Point off = core::LayoutManager::askPoint("TutorialPanel.skipButton.buttonOffset").value_or(Point{0, 0});
    const float w = skipButton_->width(), h = skipButton_->height();
    // Corners are in stage coordinates. With an 800 by 600 stage, a 100 by 40 button and offset
    // (-10, -10), the first is (690, 550) and the opposite one (10, 10).
    const float right = core::AlignUtil::STAGE_WIDTH() - w + off.x, bottom = core::AlignUtil::STAGE_HEIGHT() - h + off.y;
    const Point corners[] = {{right, bottom}, {-off.x, bottom}, {right, -off.y}, {-off.x, -off.y}};
    const std::vector<TutorialBubble>& pass = disabler_->bubbles();
    const platform::Rectangle text = textPanel_ ? textPanel_->getBounds(content_.get()) : platform::Rectangle{};
    auto covers = [&](Point at, bool withText) {
        // The corner is moved into content coordinates, where the pass areas and the text bounds
        // are measured.
        const platform::Rectangle r{at.x - content_->x(), at.y - content_->y(), w, h};
        for (const TutorialBubble& b : pass)
            if (!r.intersection(TutorialsModel::getBubblesBoundingBox({b})).isEmpty())
                return true;
        return withText && !r.intersection(text).isEmpty();
    };
    auto firstFree = [&](bool withText) -> std::optional<Point> {
        for (const Point& c : corners)
            if (!covers(c, withText))
                return c;
        return std::nullopt;
    };
    // Keeping the holes free matters more than the text: first a corner clear of both, then one
    // clear of the holes only, and if none is left, the bottom-right one.
    const Point at = firstFree(true).value_or(firstFree(false).value_or(corners[0]));
    skipButton_->setPosition(std::round(at.x - content_->x()), std::round(at.y - content_->y()));
}

void TutorialPanel::sendFunnel()
{
    const std::string& id = step_.id;
    const auto cut = id.find('_');
    // An id without an underscore reports nothing. Otherwise "level12_3_a" gives level 12 and part
    // 3, sent as "tutorial12_3"; anything after a second underscore is ignored.
    if (cut == std::string::npos)
        return;
    std::string level = id.substr(0, cut);
    if (level.rfind("level", 0) == 0)
        level = level.substr(5);
    const auto next = id.find('_', cut + 1);
    const std::string part = id.substr(cut + 1, next == std::string::npos ? std::string::npos : next - cut - 1);
    if (const auto& send = model().services().sendFunnelStats)
        send("tutorial" + level + "_" + part);
}

void TutorialPanel::dispose()
{
    if (isDisposed())
        return;
    // Listeners, delayed calls and animations that capture this panel are stopped before the
    // display objects are released, so none can call back into a half-disposed panel.
    removeListenersOf(this);
    if (pathArrow_) {
        pathArrow_->removeFromParent();
        pathArrow_->dispose();
    }
    pathArrow_.reset();
    cancelMarks();
    services_.jug().removeByOwner(this);
    if (hint_) {
        hint_->removeListenersOf(this);
        hint_->stop();
        hint_->display()->removeFromParent();
        // The armature came from the animations manager, so it is handed back there after it is
        // stopped and detached.
        if (auto* anims = services_.animations)
            anims->disposeArmature(hint_);
    }
    hint_.reset();
    if (closeIcon_) {
        closeIcon_->stop();
        closeIcon_->setAutoAdvance(false);
    }
    if (gnome_)
        gnome_->dispose();
    gnome_.reset();
    // These tweens belong to the arrow, not the panel, so removing calls by owner above does not
    // cover them.
    if (arrow_)
        services_.jug().removeTweens(arrow_.get());
    Panel::dispose();
    removeChildren();
    disabler_.reset();
    content_.reset();
    textPanel_.reset();
    support_.reset();
    txt_.reset();
    closeIcon_.reset();
    arrow_.reset();
    skipButton_.reset();
    dimPixels_.clear();
}

} // namespace game
