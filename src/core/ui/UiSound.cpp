/*
 * Defines the default player, which forwards to the sound manager when its header is found at
 * build time and otherwise stays silent.
 */
#include "core/ui/UiSound.h"

#if __has_include("core/managers/SoundsManager.h")
#include "core/managers/SoundsManager.h"
#define CORE_UI_HAS_SOUNDS_MANAGER 1
#endif

namespace core {

UiSound::Player UiSound::play = [](SoundsManager& manager, const std::string& id, double volume) {
#ifdef CORE_UI_HAS_SOUNDS_MANAGER
    manager.playSound(id, volume);
#else
    (void)manager;
    (void)id;
    (void)volume;
#endif
};

} // namespace core
