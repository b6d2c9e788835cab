/*
 * Hands out counted tokens as texture handles and notes each list's command count without drawing.
 */
#include "platform/display/NullRenderer.h"

namespace platform {

void* NullRenderer::createTexture(int, int, const uint32_t*, bool)
{
    ++liveTextures_;
    // Counting starts at 1, so the first token isn't null and passes handle checks.
    return reinterpret_cast<void*>(nextHandle_++);
}

void NullRenderer::execute(const DrawList& list, NativeTexture*, std::optional<uint32_t>)
{
    drawCalls_ = static_cast<int>(list.commands.size());
    ++executed_;
}

} // namespace platform
