/*
 * Keeps the process-wide drawing backend in a function-local static; current() fills an empty slot
 * with a NullRenderer, also after setCurrent(nullptr).
 */
#include "platform/display/Renderer.h"

#include "platform/display/NullRenderer.h"

namespace platform {

namespace {
std::shared_ptr<Renderer>& slot()
{
    static std::shared_ptr<Renderer> r;
    return r;
}
} // namespace

std::shared_ptr<Renderer> Renderer::current()
{
    if (!slot())
        slot() = std::make_shared<NullRenderer>();
    return slot();
}

void Renderer::setCurrent(std::shared_ptr<Renderer> renderer) { slot() = std::move(renderer); }

} // namespace platform
