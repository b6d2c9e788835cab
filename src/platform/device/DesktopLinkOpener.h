#pragma once

#include "platform/device/LinkOpener.h"

namespace platform {

// Hands the address to the desktop's handler through SDL, which starts it without a shell.
class DesktopLinkOpener : public LinkOpener {
protected:
    bool launch(const std::string& url) override;
};

} // namespace platform
