/*
 * Keeps one bubble that is filled anew for whichever booster is asked for. The constructor makes
 * the skin and two empty text fields; update() then sets both texts and the position.
 */
#include "game/view/components/BoosterToolTip.h"

#include "game/view/components/DialogParts.h"

namespace game {

BoosterToolTip::BoosterToolTip(const ViewServices& services, std::function<int(const std::string&)> minLevelOf, std::function<int()> lastCompleted)
    : services_(services), minLevelOf_(std::move(minLevelOf)), lastCompleted_(std::move(lastCompleted))
{
    setTouchable(false);
    createChildren();
}

void BoosterToolTip::createChildren()
{
    support_ = DialogParts::image(services_, *this, "boosterToolTip", "BoosterToolTip.support");
    txtTitle_ = DialogParts::text(*this, "BoosterToolTip.txtTitle", "");
    txtBody_ = DialogParts::text(*this, "BoosterToolTip.txtBody", "");
}

void BoosterToolTip::update(const std::string& id, platform::Point position)
{
    const int minLevel = minLevelOf_ ? minLevelOf_(id) : 0;
    const int completed = lastCompleted_ ? lastCompleted_() : 0;
    txtTitle_->setText(services_.text("helper_" + id));
    // minLevel counts completed levels, so the level named is one higher: with minLevel 4 and 3
    // completed the text gets 5. A missing callback counts as 0.
    txtBody_->setText(completed < minLevel ? services_.text("tooltip_unlockHelper", {platform::Value(minLevel + 1)})
                                           : services_.text("helper_" + id + "_descr"));
    setPosition(position.x, position.y);
}

void BoosterToolTip::dispose()
{
    // update() must not be called after this, as it uses the text fields unchecked.
    support_.reset();
    txtTitle_.reset();
    txtBody_.reset();
    platform::Sprite::dispose();
}

} // namespace game
