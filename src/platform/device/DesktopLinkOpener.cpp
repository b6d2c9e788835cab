/*
 * Opens an address with SDL_OpenURL, turning its 0 for success into true.
 */
#include "platform/device/DesktopLinkOpener.h"

#include <SDL.h>

namespace platform {

bool DesktopLinkOpener::launch(const std::string& url)
{
    return SDL_OpenURL(url.c_str()) == 0;
}

} // namespace platform
