#include "game/view/alerts/ShortageAlert.h"

#include "core/managers/LayoutManager.h"
#include "game/controller/Context.h"
#include "game/view/components/DialogParts.h"

namespace game {

void ShortageAlert::build(const Parts& p)
{
    support = DialogParts::image(*this, "panels/alertBack", p.section + ".support");
    title = Context::getLang(p.titleKey);
    titleStyle = core::LayoutManager::askStyle(p.section + ".titleStyle");
    message = Context::getLang(p.messageKey);
    messageStyle = core::LayoutManager::askStyle(p.section + ".messageStyle");
    character_ = DialogParts::image(*this, p.character, p.section + ".character");
    character_->setTouchable(false);
    iconView_ = DialogParts::image(*this, p.icon, p.section + ".icon");
    iconView_->setTouchable(false);
    Alert::createChildren();
    // Last, so it stays on top of the pictures.
    close_ = DialogParts::button(*this, "panels/closeButton", p.section + ".closeButton", "", [this] { onClose(); });
}

void ShortageAlert::dispose()
{
    character_.reset();
    iconView_.reset();
    close_.reset();
    Alert::dispose();
}

} // namespace game
