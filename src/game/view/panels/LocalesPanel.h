#pragma once

#include "game/view/ViewServices.h"
#include "core/ui/Button.h"
#include "core/ui/Group.h"
#include "core/ui/Panel.h"
#include "core/ui/RadioGroup.h"
#include "game/events/DialogCallback.h"
#include "game/view/components/LocaleItem.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace game {

struct SettingsServices;

// The choice of the game's language among the supported ones. A new language switches the texts,
// is stored with the account, is told to the web endpoint and has its word list loaded behind the
// loading indicator.
class LocalesPanel : public core::Panel, public DialogCallback {
public:
    // In this order on purpose: a level's fixed letters are picked by the language's index here.
    // The installed game settings' switches and currencies (GameSettings).
    static const std::vector<std::string>& SUPPORTED_LOCALES();
    static const std::vector<std::string>& defaultLocales();

    explicit LocalesPanel(const ViewServices& services);
    ~LocalesPanel() override;

    // Without a function the init object's onClose is used; it runs once, after the panel has gone.
    void close(std::function<void()> onClose = {}) override;
    void dispose() override;

    // The select button's action.
    void select();

    const std::vector<spLocaleItem>& items() const { return items_; }
    core::RadioGroup* radioGroup() const { return radio_.get(); }
    const core::spButton& closeButton() const { return closeButton_; }
    const core::spButton& selectButton() const { return selectButton_; }
    const platform::spTextField& title() const { return title_; }

protected:
    void createChildren() override;

private:
    std::shared_ptr<const SettingsServices> settings_;
    platform::spDisplayObject support_;
    platform::spTextField title_;
    core::spButton closeButton_, selectButton_;
    std::shared_ptr<core::Group> group_;
    std::unique_ptr<core::RadioGroup> radio_;
    std::vector<spLocaleItem> items_;
    std::function<void()> onClose_;
    bool onCloseTaken_ = false;

    void takeOnClose();
};

} // namespace game
