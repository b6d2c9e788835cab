/*
 * Builds the common body of the shortage alerts from the keys and texture names a subclass passes
 * to build(). A subclass calls it from its createChildren; the close button then leads to the
 * virtual onClose, which the subclass may replace.
 */
#include "game/view/alerts/ShortageAlert.h"

#include "core/managers/LayoutManager.h"
#include "game/view/components/DialogParts.h"

namespace game {

// Layout keys are the section plus a fixed suffix: "NoLivesAlert" gives "NoLivesAlert.icon" and
// "NoLivesAlert.closeButton".
void ShortageAlert::build(const Parts& p)
{
    support = DialogParts::image(services_, *this, "panels/alertBack", p.section + ".support");
    title = services_.text(p.titleKey);
    titleStyle = core::LayoutManager::askStyle(p.section + ".titleStyle");
    message = services_.text(p.messageKey);
    messageStyle = core::LayoutManager::askStyle(p.section + ".messageStyle");
    character_ = DialogParts::image(services_, *this, p.character, p.section + ".character");
    // The pictures are decoration and must not take touches.
    character_->setTouchable(false);
    iconView_ = DialogParts::image(services_, *this, p.icon, p.section + ".icon");
    iconView_->setTouchable(false);
    Alert::createChildren();
    // Last, so it stays on top of the pictures.
    close_ = DialogParts::button(services_, *this, "panels/closeButton", p.section + ".closeButton", "", [this] { onClose(); });
}

void ShortageAlert::dispose()
{
    character_.reset();
    iconView_.reset();
    close_.reset();
    Alert::dispose();
}

} // namespace game
