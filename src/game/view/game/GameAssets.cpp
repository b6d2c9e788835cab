/*
 * Gives views one place to get textures, sounds, texts, tooltips and armatures, each through a
 * replaceable function. An unset source yields null, an empty list or silence, while texts,
 * tooltips and log lines have built-in fallbacks, so views can run with only some sources set.
 * useManagers wires the sources to the shared managers, while useAtlas sets only the texture
 * lookups. The managers are held as plain pointers and must outlive the functions that capture
 * them.
 */
#include "game/view/game/GameAssets.h"
#include "core/service/LogUtil.h"

#include "core/managers/AnimationsManager.h"
#include "core/managers/AssetsManager.h"
#include "core/managers/SoundsManager.h"
#include "core/managers/LayoutManager.h"
#include "core/utils/DisplayUtil.h"
#include "game/view/effects/ManagedArmature.h"
#include "platform/anim/Juggler.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/value/Json.h"


namespace game {
namespace {

// A dark rounded label with light digits, used until the shared tooltip is wired in.
platform::spDisplayObject plainToolTip(const std::string& text)
{
    auto box = std::make_shared<platform::Sprite>();
    auto field = std::make_shared<platform::TextField>(200, 40, text, "Merge Pro Bold", 28, 0xFFFFFF, true);
    field->setAutoSize(platform::TextField::AutoSize::Horizontal);
    // The box leaves 10 on each side of the text: a text 100 wide gives w = 120 and a field of 100
    // placed at x = 10.
    const float w = field->textBounds().width + 20, h = 40;
    field->setWidth(w - 20);
    auto back = std::make_shared<platform::Quad>(w, h, 0x3A2350);
    back->setAlpha(0.92f);
    field->setPosition(10, 0);
    // The backing goes in first so that the text is drawn over it.
    box->addChild(back);
    box->addChild(field);
    return box;
}

} // namespace

void GameAssets::setTextures(TextureLookup one, TexturesLookup prefix)
{
    one_ = std::move(one);
    prefix_ = std::move(prefix);
}

void GameAssets::useAtlas(platform::spTextureAtlas atlas)
{
    if (!atlas) {
        setTextures(nullptr, nullptr);
        return;
    }
    // Both lookups capture the shared pointer, so the atlas stays alive for as long as either of
    // them is set.
    setTextures([atlas](const std::string& n) { return atlas->getTexture(n); },
                [atlas](const std::string& p) { return atlas->getTextures(p); });
}

platform::spTexture GameAssets::getTexture(const std::string& name) const
{
    return one_ ? one_(name) : nullptr;
}

std::vector<platform::spTexture> GameAssets::getTextures(const std::string& prefix) const
{
    return prefix_ ? prefix_(prefix) : std::vector<platform::spTexture>{};
}

void GameAssets::setSoundPlayer(SoundPlayer player) { sound_ = std::move(player); }

void GameAssets::playSound(const std::string& id) const
{
    if (!id.empty() && sound_)
        sound_(id);
}

void GameAssets::setArmatureFactory(ArmatureFactory factory) { armature_ = std::move(factory); }

spEffectArmature GameAssets::createArmature(const std::string& name) const
{
    if (name.empty() || !armature_)
        return nullptr;
    return armature_(name);
}

void GameAssets::setTextFactory(TextFactory factory) { text_ = std::move(factory); }

// Tries the factory, then the layout's style, then a built-in field. A null from one step falls
// through to the next, so the caller gets a field even for an unknown style.
platform::spTextField GameAssets::createText(const std::string& style) const
{
    if (text_)
        if (auto t = text_(style))
            return t;
    if (!core::LayoutManager::ask(style).isNullish())
        if (auto t = core::DisplayUtil::createTextFieldFromStyle(core::LayoutManager::askStyle(style)))
            return t;
    // Sizes that grow with the score's size class, as the layout's styles do.
    float size = 30;
    uint32_t color = 0xFFFFFF;
    // The prefix is 19 characters long, so the size test makes sure a character follows it. The
    // last digit picks the size: "ScoreMessages.score3" gives 30 + 6 * 2 = 42.
    if (style.rfind("ScoreMessages.score", 0) == 0 && style.size() > 19)
        size = 30 + 6 * static_cast<float>(style.back() - '1');
    else if (style == "GameScreen.extraMovesTimeStyle")
        size = 30;
    auto t = std::make_shared<platform::TextField>(220, 60, "", "Merge Pro Bold", size, color, true);
    return t;
}

void GameAssets::setToolTipFactory(ToolTipFactory factory) { toolTip_ = std::move(factory); }

platform::spDisplayObject GameAssets::createToolTip(const std::string& text) const
{
    if (toolTip_)
        if (auto t = toolTip_(text))
            return t;
    return plainToolTip(text);
}

void GameAssets::setAnimationLoader(AnimationLoader loader) { animation_ = std::move(loader); }

void GameAssets::loadAnimation(const std::string& path, std::function<void(spEffectArmature)> done) const
{
    // The callback runs even when no loader is set, so a caller waiting for it can carry on
    // without the animation.
    if (!animation_) {
        done(nullptr);
        return;
    }
    animation_(path, std::move(done));
}

void GameAssets::setLogger(std::function<void(const std::string&)> logger) { logger_ = std::move(logger); }

void GameAssets::log(const std::string& line) const
{
    if (logger_)
        logger_(line);
    else
        core::LogUtil::debugLine(line);
}

void GameAssets::playClipOnce(platform::Juggler& juggler, const platform::spMovieClip& clip,
                              std::function<void()> onEnd)
{
    // Looping is off so that the clip can complete. Auto advance is off because the callback below
    // moves the clip, which would otherwise be advanced twice a frame.
    clip->setLoop(false);
    clip->setAutoAdvance(false);
    clip->stop();
    clip->play();
    // A raw pointer adds no reference of the callback's own to the clip.
    platform::MovieClip* raw = clip.get();
    juggler.onEachFrame(clip, [raw, onEnd = std::move(onEnd)](double dt) mutable {
        raw->advanceTime(dt);
        if (!raw->isComplete())
            return;
        raw->pause();
        // The end function is moved to a local before the owner is disposed, since that can
        // destroy this callback and its captures. Afterwards only the local is used, and it runs
        // last, so it may start a new clip.
        auto fn = std::move(onEnd);
        onEnd = nullptr;
        platform::Juggler::disposeOwner(raw);
        if (fn)
            fn();
    });
}

void GameAssets::useManagers(core::AssetsManager& assets, core::AnimationsManager* animations,
                             core::SoundsManager* sounds)
{
    core::AssetsManager* a = &assets;
    setTextures([a](const std::string& n) { return a->getTexture(n); },
                [a](const std::string& p) { return a->getTextures(p); });
    if (animations)
        setArmatureFactory([a, animations](const std::string& name) -> spEffectArmature {
            // The atlas and the armature are checked on each call rather than when wiring, so this
            // can be set up before the assets are loaded.
            if (!a->getTextureAtlas("game") || !animations->hasArmature(name))
                return nullptr;
            auto armature = animations->createArmature(name, "game");
            return armature ? std::make_shared<ManagedArmature>(*animations, armature) : nullptr;
        });
    if (sounds)
        setSoundPlayer([sounds](const std::string& id) { sounds->playSound(id); });
    if (animations)
        setAnimationLoader([a, animations](const std::string& path, std::function<void(spEffectArmature)> done) {
            // Each outcome ends in done: a failed load, bad JSON, a missing name or an armature
            // that cannot be built gives null.
            a->loadData(
                path,
                [a, animations, done](core::AssetsManager::Loader& loader) {
                    // An animation file is one skeleton whose armature carries the file's name.
                    platform::Value skeleton;
                    try {
                        skeleton = platform::parseJson(loader.text());
                    } catch (const std::exception&) {
                        done(nullptr);
                        return;
                    }
                    const platform::Value name = skeleton.isObject() ? skeleton.get("name") : platform::Value();
                    const std::string armature = name.isString() ? name.toString() : std::string();
                    if (armature.empty()) {
                        done(nullptr);
                        return;
                    }
                    // Skeleton data is added only for an unknown name, so loading the same file
                    // again reuses it. The name is then checked once more, because the added data
                    // may not provide it.
                    if (!animations->hasArmature(armature))
                        animations->addSkeletonData(skeleton);
                    if (!a->getTextureAtlas("game") || !animations->hasArmature(armature)) {
                        done(nullptr);
                        return;
                    }
                    auto built = animations->createArmature(armature, "game");
                    done(built ? std::make_shared<ManagedArmature>(*animations, built) : nullptr);
                },
                [done] { done(nullptr); });
        });
}

// Assigning a fresh object drops the stored functions together with the atlas or manager pointers
// they captured.
void GameAssets::reset() { *this = GameAssets{}; }

} // namespace game
