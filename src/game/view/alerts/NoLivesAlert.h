#pragma once

#include "game/view/alerts/ShortageAlert.h"

#include <functional>

namespace game {

// No whole life to start a level; closing it may lead to the no-lives promotion screen.
class NoLivesAlert : public ShortageAlert {
public:
    explicit NoLivesAlert(const ViewServices& services) : ShortageAlert(services) {}
    // Whether the no-lives promotion screen should show now; set by that screen's owner. Empty:
    // it never shows.
    // The installed game settings' switches and currencies (GameSettings).
    static const std::function<bool()>& shouldShowPromotion();

protected:
    void createChildren() override;
    void onClose() override;
};

} // namespace game
