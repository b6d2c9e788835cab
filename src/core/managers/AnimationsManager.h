#pragma once

#include "core/managers/AssetsManager.h"
#include "platform/anim/Juggler.h"
#include "platform/skeleton/Factory.h"
#include "platform/skeleton/WorldClock.h"
#include "platform/value/Value.h"

#include <string>
#include <vector>

namespace platform {
class NativeStage;
}

namespace core {

// The skeletal animations: skeletons from the game data, the atlases they draw from, and the
// armatures built from them, all advanced by one clock on every frame.
class AnimationsManager {
public:
    AnimationsManager(platform::NativeStage& stage, AssetsManager& assets);
    // The clock steps on this juggler's every advance (the frame's); for tests and tools.
    AnimationsManager(platform::Juggler& frames, AssetsManager& assets);
    ~AnimationsManager();
    AnimationsManager(const AnimationsManager&) = delete;
    AnimationsManager& operator=(const AnimationsManager&) = delete;

    // A description that cannot be read is logged and left out.
    void addSkeletonData(const platform::Value& raw);
    bool hadSkeletonData(const platform::Value& raw) const;
    void removeSkeletonData(const platform::Value& raw);
    bool hasArmature(const std::string& armature) const;
    platform::spArmature createArmature(const std::string& armature, const std::string& atlas);
    void disposeArmature(const platform::spArmature& armature);

    // Entries are atlas names or records with a "name".
    void addTextureAtlases(const platform::Value& atlases);
    void removeTextureAtlases(const platform::Value& atlases);
    bool hasTextureAtlases(const platform::Value& atlases) const;
    void addTextureAtlases(const std::vector<std::string>& names);
    void removeTextureAtlases(const std::vector<std::string>& names);
    bool hasTextureAtlases(const std::vector<std::string>& names) const;

    platform::Factory& factory() { return factory_; }
    platform::WorldClock& clock() { return clock_; }
    const std::vector<std::string>& skeletonNames() const { return names_; }
    void dispose();

private:
    AssetsManager& assets_;
    platform::Factory factory_;
    platform::WorldClock clock_;
    std::vector<std::string> names_;
    bool disposed_ = false;

    static std::vector<std::string> atlasNames(const platform::Value& atlases);
};

} // namespace core
