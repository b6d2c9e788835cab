#include "game/view/game/VirusGenerator.h"

#include "core/utils/Random.h"
#include "game/view/game/GameAssets.h"
#include "platform/anim/Juggler.h"

namespace game {

VirusGenerator::VirusGenerator(platform::Juggler& juggler, spGameAssets assets, platform::DisplayObjectContainer* container,
                               std::shared_ptr<VirusGeneratorTile> tile)
    : ObstacleTile(juggler, std::move(assets), container, std::move(tile))
{
}

void VirusGenerator::scheduleIdle()
{
    idleCall_ = juggler_.delayCall(this, 2.0 + core::Random::next() * 2.0, [this] { idle(); });
}

void VirusGenerator::idle()
{
    if (isDisposed())
        return;
    if (clip_) {
        clip_->setCurrentFrame(0);
        // The clip fades the source out; it comes back at once, so between pulses it stays in
        // full view instead of resting on the faded last frame.
        std::weak_ptr<platform::MovieClip> clip = clip_;
        GameAssets::playClipOnce(juggler_, clip_, [clip] {
            if (auto c = clip.lock())
                c->setCurrentFrame(0);
        });
    }
    scheduleIdle();
}

void VirusGenerator::dispose()
{
    if (idleCall_)
        idleCall_->cancel();
    ObstacleTile::dispose();
}

} // namespace game
