#include "game/view/game/SelectionOutline.h"

#include "core/utils/StringUtil.h"
#include "game/view/game/GameAssets.h"
#include "game/view/game/Item.h"
#include "game/view/game/Letter.h"
#include "platform/display/Canvas.h"

#include <algorithm>
#include <cmath>

namespace game {

using namespace platform;

namespace {
std::function<DisplayObjectContainer*()>& tutorialLookup()
{
    static std::function<DisplayObjectContainer*()> f;
    return f;
}
} // namespace

void SelectionOutline::setTutorialPanelLookup(std::function<DisplayObjectContainer*()> lookup)
{
    tutorialLookup() = std::move(lookup);
}

void SelectionOutline::clear()
{
    if (tooltip_) {
        tooltip_->removeFromParent(true);
        tooltip_.reset();
    }
    if (outline_) {
        outline_->removeFromParent(true);
        outline_.reset();
    }
    texture_.reset();
}

void SelectionOutline::draw(const std::vector<Point>& points, int score, uint32_t colour)
{
    clear();
    if (points.empty() || isDisposed())
        return;
    const uint32_t band = colour != 0 ? colour : (score > 0 ? Letter::SUITABLE_COLOR : Letter::SELECTED_COLOR);
    const uint32_t key = score > 0 ? SCORING_KEY : PLAIN_KEY;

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
    Canvas canvas(w, h, 0);
    canvas.strokePath(path, Item::SLOT_SIZE, band, 0.88f);
    canvas.strokePath(path, Item::SLOT_SIZE - 10, key & 0xFFFFFF, 1.0f);
    canvas.cutOut(key);
    texture_ = canvas.toTexture();
    outline_ = std::make_shared<Image>(texture_);
    outline_->setTouchable(false);
    outline_->setPosition(cornerX, cornerY);
    addChild(outline_);
    setTouchable(false);
    if (container_)
        container_->addChild(shared_from_this());

    if (score != 0) {
        tooltip_ = GameAssets::createToolTip(core::StringUtil::addDigitSeparators(platform::Value(score)));
        tooltip_->setTouchable(false);
        const float tw = tooltip_->width(), th = tooltip_->height();
        tooltip_->setPosition(std::round(outline_->x() + (outline_->width() - tw) / 2), outline_->y() - th);
        DisplayObjectContainer* overlay = tutorialLookup() ? tutorialLookup()() : nullptr;
        if (overlay) {
            const Point global = localToGlobal({tooltip_->x(), tooltip_->y()});
            const Point there = overlay->globalToLocal(global);
            tooltip_->setPosition(there.x, there.y);
            overlay->addChild(tooltip_);
        } else {
            addChild(tooltip_);
        }
    }
}

void SelectionOutline::dispose()
{
    clear();
    Sprite::dispose();
}

} // namespace game
