#pragma once

#include "game/view/effects/EffectArmature.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/display/TextureAtlas.h"

#include <functional>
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

// Where the board's tiles and effects get their pictures, sounds, armatures and text styles.
// The asset, sound and layout managers fill it in; each lookup has a stand-in that finds nothing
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

    static void setTextures(TextureLookup one, TexturesLookup prefix);
    // Every lookup answered from one atlas (the "game" atlas).
    static void useAtlas(platform::spTextureAtlas atlas);
    static platform::spTexture getTexture(const std::string& name);
    static std::vector<platform::spTexture> getTextures(const std::string& prefix);

    static void setSoundPlayer(SoundPlayer player);
    static void playSound(const std::string& id);

    static void setArmatureFactory(ArmatureFactory factory);
    // None when the "game" atlas or the armature is missing.
    static spEffectArmature createArmature(const std::string& name);

    static void setTextFactory(TextFactory factory);
    static platform::spTextField createText(const std::string& style);
    static void setToolTipFactory(ToolTipFactory factory);
    static platform::spDisplayObject createToolTip(const std::string& text);

    static void setAnimationLoader(AnimationLoader loader);
    static void loadAnimation(const std::string& path, std::function<void(spEffectArmature)> done);
    static void setLogger(std::function<void(const std::string&)> logger);
    static void log(const std::string& line);

    // A clip played once on the juggler's clock (not looping); onEnd runs when its last frame has
    // had its time. The clip owns the ticker, so disposing the clip ends it without a call.
    static void playClipOnce(platform::Juggler& juggler, const platform::spMovieClip& clip, std::function<void()> onEnd);

    // Every lookup answered by the game's managers: textures of the loaded atlases, armatures built
    // with the "game" atlas while it is loaded (also those of animation files), sounds of the catalogue. The managers outlive the
    // board's use of them (the app keeps them for its whole run).
    static void useManagers(core::AssetsManager& assets, core::AnimationsManager* animations,
                            core::SoundsManager* sounds);

    static void reset();
};

} // namespace game
