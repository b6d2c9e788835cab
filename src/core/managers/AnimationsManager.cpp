/*
 * Builds skeleton armatures and steps them on one clock attached to the frame juggler. The factory
 * holds the skeletons, while names_ lists them so that an armature can be searched for without
 * knowing its skeleton. Atlases come by name from the assets manager, so they must be loaded there
 * before they are added here. An armature goes on the clock when it is created and comes off when
 * it is disposed.
 */
#include "core/managers/AnimationsManager.h"
#include "core/service/LogUtil.h"

#include "platform/app/NativeStage.h"

#include <algorithm>

namespace core {

AnimationsManager::AnimationsManager(platform::NativeStage& stage, AssetsManager& assets)
    : AnimationsManager(stage.juggler(), assets)
{
}

AnimationsManager::AnimationsManager(platform::Juggler& frames, AssetsManager& assets) : assets_(assets)
{
    clock_.attach(frames);
}

AnimationsManager::~AnimationsManager() { dispose(); }

void AnimationsManager::addSkeletonData(const platform::Value& raw)
{
    try {
        auto data = platform::SkeletonData::parse(raw);
        factory_.addSkeletonData(data, data->name);
        // Reached only when parsing and adding did not throw. A name added twice is listed twice,
        // and removeSkeletonData erases both entries.
        names_.push_back(data->name);
    } catch (const platform::SkeletonError& e) {
        LogUtil::debugLine(std::string("Skeleton left out: ") + e.what());
    }
}

bool AnimationsManager::hadSkeletonData(const platform::Value& raw) const
{
    platform::Value name = raw.get("name");
    return name.isString() && factory_.getSkeletonData(name.toString()) != nullptr;
}

void AnimationsManager::removeSkeletonData(const platform::Value& raw)
{
    std::string name = raw.get("name").toString();
    factory_.removeSkeletonData(name);
    names_.erase(std::remove(names_.begin(), names_.end(), name), names_.end());
}

bool AnimationsManager::hasArmature(const std::string& armature) const
{
    return std::any_of(names_.begin(), names_.end(),
                       [&](const std::string& s) { return factory_.getArmatureData(armature, s) != nullptr; });
}

platform::spArmature AnimationsManager::createArmature(const std::string& armature, const std::string& atlas)
{
    for (const std::string& s : names_) {
        if (!factory_.getArmatureData(armature, s))
            continue;
        // The first listed skeleton that knows the armature decides: if its build gives null, null
        // is returned and later skeletons are not tried.
        auto built = factory_.buildArmature(armature, s, atlas);
        if (built)
            clock_.add(built);
        return built;
    }
    return nullptr;
}

void AnimationsManager::disposeArmature(const platform::spArmature& armature)
{
    if (!armature)
        return;
    // Off the clock first, so that no later step advances a disposed armature.
    clock_.remove(armature.get());
    armature->dispose();
}

std::vector<std::string> AnimationsManager::atlasNames(const platform::Value& atlases)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < atlases.length(); ++i) {
        platform::Value e = atlases.get(i);
        // An entry that yields no text name is skipped.
        platform::Value name = e.isObject() ? e.get("name") : e;
        if (name.isString())
            out.push_back(name.toString());
    }
    return out;
}

void AnimationsManager::addTextureAtlases(const platform::Value& atlases) { addTextureAtlases(atlasNames(atlases)); }
void AnimationsManager::removeTextureAtlases(const platform::Value& atlases)
{
    removeTextureAtlases(atlasNames(atlases));
}
bool AnimationsManager::hasTextureAtlases(const platform::Value& atlases) const
{
    return hasTextureAtlases(atlasNames(atlases));
}

void AnimationsManager::addTextureAtlases(const std::vector<std::string>& names)
{
    // A name the assets manager does not hold is passed over without a log line; hasTextureAtlases
    // tells whether it arrived.
    for (const auto& n : names)
        if (auto atlas = assets_.getTextureAtlas(n))
            factory_.addTextureAtlas(atlas, n);
}

void AnimationsManager::removeTextureAtlases(const std::vector<std::string>& names)
{
    for (const auto& n : names)
        factory_.removeTextureAtlas(n);
}

bool AnimationsManager::hasTextureAtlases(const std::vector<std::string>& names) const
{
    // An empty list counts as present.
    return std::all_of(names.begin(), names.end(), [this](const std::string& n) { return factory_.hasTextureAtlas(n); });
}

void AnimationsManager::dispose()
{
    // The destructor calls this again after an explicit dispose; the flag makes the second call do
    // nothing.
    if (disposed_)
        return;
    disposed_ = true;
    clock_.detach();
    clock_.clear();
    factory_.dispose();
}

} // namespace core
