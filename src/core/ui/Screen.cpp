#include "core/ui/Screen.h"

#include "core/events/ScreenEvent.h"

namespace core {

void Screen::show(const platform::Value& initObj_) { initObj = initObj_; }

void Screen::close()
{
    ScreenEvent e(ScreenEvent::POP_SCREEN, platform::Value(), false);
    dispatchEvent(e);
}

} // namespace core
