#pragma once

#include "game/view/effects/EffectArmature.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/display/TextureAtlas.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Juggler;
}

namespace core {
class AssetsManager;
class AnimationsManager;
class SoundsManager;
} // namespace core

namespace game {

// Where the board's tiles and effects get their pictures, sounds, armatures and text styles. Each
// app has its own, filled in with its managers by the composition root and handed to the board
// and the effects it makes; a test makes its own. Each lookup has a stand-in that finds nothing
// (or a plain text), so the board runs and is tested without any of them.
class GameAssets {
public:
    using TextureLookup = std::function<platform::spTexture(const std::string& name)>;
    using TexturesLookup = std::function<std::vector<platform::spTexture>(const std::string& prefix)>;
    using SoundPlayer = std::function<void(const std::string& id)>;
    using ArmatureFactory = std::function<spEffectArmature(const std::string& name)>;
    using TextFactory = std::function<platform::spTextField(const std::string& style)>;
    using ToolTipFactory = std::function<platform::spDisplayObject(const std::string& text)>;
    // Loads an animation file by name and answers once: its armature, or null when it failed.
    using AnimationLoader =
        std::function<void(const std::string& path, std::function<void(spEffectArmature animation)> done)>;

    void setTextures(TextureLookup one, TexturesLookup prefix);
    // Every lookup answered from one atlas (the "game" atlas).
    void useAtlas(platform::spTextureAtlas atlas);
    platform::spTexture getTexture(const std::string& name) const;
    std::vector<platform::spTexture> getTextures(const std::string& prefix) const;

    void setSoundPlayer(SoundPlayer player);
    void playSound(const std::string& id) const;

    void setArmatureFactory(ArmatureFactory factory);
    // None when the "game" atlas or the armature is missing.
    spEffectArmature createArmature(const std::string& name) const;

    void setTextFactory(TextFactory factory);
    platform::spTextField createText(const std::string& style) const;
    void setToolTipFactory(ToolTipFactory factory);
    platform::spDisplayObject createToolTip(const std::string& text) const;

    void setAnimationLoader(AnimationLoader loader);
    void loadAnimation(const std::string& path, std::function<void(spEffectArmature)> done) const;
    void setLogger(std::function<void(const std::string&)> logger);
    void log(const std::string& line) const;

    // A clip played once on the juggler's clock (not looping); onEnd runs when its last frame has
    // had its time. The clip owns the ticker, so disposing the clip ends it without a call.
    static void playClipOnce(platform::Juggler& juggler, const platform::spMovieClip& clip, std::function<void()> onEnd);

    // Every lookup answered by the game's managers: textures of the loaded atlases, armatures built
    // with the "game" atlas while it is loaded (also those of animation files), sounds of the
    // catalogue. The owner lets go of them (reset) before the managers go.
    void useManagers(core::AssetsManager& assets, core::AnimationsManager* animations, core::SoundsManager* sounds);

    // Back to the stand-ins.
    void reset();

    // The assets handed in, or a set of stand-ins when none was: what a view made without an app
    // (in a test) draws with.
    static std::shared_ptr<GameAssets> orStandIn(std::shared_ptr<GameAssets> assets)
    {
        return assets ? std::move(assets) : std::make_shared<GameAssets>();
    }

private:
    TextureLookup one_;
    TexturesLookup prefix_;
    SoundPlayer sound_;
    ArmatureFactory armature_;
    TextFactory text_;
    ToolTipFactory toolTip_;
    AnimationLoader animation_;
    std::function<void(const std::string&)> logger_;
};

// Shared by the board, its tiles and its effects, so a picture or an effect that outlives the
// board still reaches stand-ins, never a freed manager.
using spGameAssets = std::shared_ptr<GameAssets>;

} // namespace game
