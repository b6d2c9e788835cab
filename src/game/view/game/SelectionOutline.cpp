#include "game/view/game/SelectionOutline.h"

#include "core/utils/StringUtil.h"
#include "game/view/game/GameAssets.h"
#include "game/view/game/Item.h"
#include "game/view/game/Letter.h"

#include <algorithm>
#include <cmath>

namespace game {

using namespace platform;

namespace {

// White, as covered as a pixel whose middle lies that far from the middle of a stroke of the
// radius (one pixel of soft edge).
uint32_t coveredWhite(float radius, float distance)
{
    const float cover = std::clamp(radius - distance + 0.5f, 0.0f, 1.0f);
    return (static_cast<uint32_t>(std::lround(cover * 255)) << 24) | 0xFFFFFFu;
}

// A disc of the radius, centred in its box.
spTexture discPicture(float radius)
{
    const int side = static_cast<int>(std::ceil(2 * radius)) + 2;
    const float c = side / 2.0f;
    std::vector<uint32_t> px(static_cast<size_t>(side) * side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            px[static_cast<size_t>(y) * side + x] = coveredWhite(radius, std::hypot(x + 0.5f - c, y + 0.5f - c));
    return Texture::fromPixels(side, side, std::move(px));
}

// A bar's cross-section, two texels wide: stretched along a segment it joins two discs.
spTexture barPicture(float radius)
{
    const int side = static_cast<int>(std::ceil(2 * radius)) + 2;
    const float c = side / 2.0f;
    std::vector<uint32_t> px(static_cast<size_t>(2) * side);
    for (int y = 0; y < side; ++y)
        px[static_cast<size_t>(y) * 2] = px[static_cast<size_t>(y) * 2 + 1] = coveredWhite(radius, std::fabs(y + 0.5f - c));
    return Texture::fromPixels(2, side, std::move(px));
}

} // namespace

SelectionOutline::SelectionOutline(DisplayObjectContainer* container, spGameAssets assets,
                                   TutorialPanelLookup tutorialPanel)
    : container_(container), assets_(GameAssets::orStandIn(std::move(assets))),
      tutorialPanel_(std::move(tutorialPanel))
{
    for (auto [stroke, width] : {std::pair{&edge_, static_cast<float>(Item::SLOT_SIZE)},
                                 std::pair{&hollow_, static_cast<float>(Item::SLOT_SIZE - 10)}}) {
        stroke->radius = width / 2;
        stroke->disc = discPicture(stroke->radius);
        stroke->bar = barPicture(stroke->radius);
        stroke->shape = std::make_shared<Sprite>();
    }
    setTouchable(false);
}

// The pieces along the path (a disc at each point, a bar along each segment); pieces left over
// from a longer chain are hidden.
void SelectionOutline::Stroke::place(const std::vector<Point>& path)
{
    auto piece = [&](std::vector<spImage>& pool, size_t i, const spTexture& tex) -> Image& {
        while (pool.size() <= i) {
            pool.push_back(std::make_shared<Image>(tex));
            shape->addChild(pool.back());
        }
        pool[i]->setVisible(true);
        return *pool[i];
    };
    const float half = disc->height() / 2;
    for (size_t i = 0; i < path.size(); ++i) {
        Image& d = piece(discs, i, disc);
        d.setPosition(path[i].x - half, path[i].y - half);
    }
    const size_t segments = path.empty() ? 0 : path.size() - 1;
    for (size_t i = 0; i < segments; ++i) {
        const Point a = path[i], b = path[i + 1];
        Image& bar = piece(bars, i, this->bar);
        bar.setPivot(0, half);
        bar.setScaleX(std::hypot(b.x - a.x, b.y - a.y) / this->bar->width());
        bar.setRotation(std::atan2(b.y - a.y, b.x - a.x));
        bar.setPosition(a.x, a.y);
    }
    for (size_t i = path.size(); i < discs.size(); ++i)
        discs[i]->setVisible(false);
    for (size_t i = segments; i < bars.size(); ++i)
        bars[i]->setVisible(false);
}

void SelectionOutline::fit(int w, int h)
{
    if (canvas_ && canvas_->width() >= w && canvas_->height() >= h)
        return;
    // Grown a step at a time, so a chain growing tile by tile seldom makes a new one.
    auto grown = [](int need, int have) { return std::max(have, (need + 127) / 128 * 128); };
    canvas_ = std::make_shared<RenderTexture>(grown(w, canvas_ ? canvas_->width() : 0),
                                              grown(h, canvas_ ? canvas_->height() : 0));
}

void SelectionOutline::prepare(int columns, int rows)
{
    // A chain's box is its tiles' and a pixel for the nudge that gives a single tile a segment.
    fit(columns * Item::SLOT_SIZE + 1, rows * Item::SLOT_SIZE + 1);
}

// The edge's pieces, then the hollow's erased from them: a band one picture for the whole chain.
void SelectionOutline::paint(const std::vector<Point>& path, int w, int h)
{
    fit(w, h);
    edge_.place(path);
    hollow_.place(path);
    canvas_->clear();
    canvas_->draw(*edge_.shape);
    canvas_->draw(*hollow_.shape, nullptr, BlendMode::Erase);
}

void SelectionOutline::clearTooltip()
{
    if (tooltip_) {
        tooltip_->removeFromParent(true);
        tooltip_.reset();
    }
}

void SelectionOutline::clear()
{
    clearTooltip();
    if (shown())
        picture_->removeFromParent();
}

void SelectionOutline::draw(const std::vector<Point>& points, int score, uint32_t colour)
{
    if (points.empty() || isDisposed()) {
        clear();
        return;
    }
    const uint32_t band = colour != 0 ? colour : (score > 0 ? Letter::SUITABLE_COLOR : Letter::SELECTED_COLOR);

    std::vector<Point> path = points;
    if (path.size() == 1)
        path.push_back({path[0].x + 1, path[0].y + 1});
    const float half = Item::SLOT_SIZE / 2.0f;
    float minX = path[0].x, minY = path[0].y, maxX = path[0].x, maxY = path[0].y;
    for (const auto& p : path) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    const float cornerX = minX - std::round(half), cornerY = minY - std::round(half);
    const int w = static_cast<int>(std::ceil(maxX - minX + Item::SLOT_SIZE));
    const int h = static_cast<int>(std::ceil(maxY - minY + Item::SLOT_SIZE));
    for (auto& p : path) {
        p.x -= cornerX;
        p.y -= cornerY;
    }
    paint(path, w, h);
    if (!picture_) {
        picture_ = std::make_shared<Image>(canvas_->texture());
        picture_->setTouchable(false);
    }
    picture_->setTexture(Texture::fromTexture(canvas_->texture(), Rectangle(0, 0, static_cast<float>(w), static_cast<float>(h))));
    picture_->readjustSize();
    picture_->setColor(band);
    picture_->setAlpha(0.88f);
    picture_->setPosition(cornerX, cornerY);
    if (!shown())
        addChildAt(picture_, 0);
    if (container_)
        container_->addChild(shared_from_this());

    if (score == 0) {
        clearTooltip();
        return;
    }
    // The label is made again only when the score it shows changes.
    if (!tooltip_ || tooltipScore_ != score) {
        clearTooltip();
        tooltip_ = assets_->createToolTip(core::StringUtil::addDigitSeparators(platform::Value(score)));
        tooltip_->setTouchable(false);
        tooltipScore_ = score;
    }
    const float tw = tooltip_->width(), th = tooltip_->height();
    tooltip_->setPosition(std::round(picture_->x() + (picture_->width() - tw) / 2), picture_->y() - th);
    DisplayObjectContainer* overlay = tutorialPanel_ ? tutorialPanel_() : nullptr;
    if (overlay) {
        const Point global = localToGlobal({tooltip_->x(), tooltip_->y()});
        const Point there = overlay->globalToLocal(global);
        tooltip_->setPosition(there.x, there.y);
        if (tooltip_->parent() != overlay)
            overlay->addChild(tooltip_);
    } else if (tooltip_->parent() != this) {
        addChild(tooltip_);
    }
}

void SelectionOutline::dispose()
{
    clear();
    Sprite::dispose();
}

} // namespace game
