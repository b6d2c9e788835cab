/*
 * Keeps sounds by id, grouped in categories, and plays them through the audio backend, tracking
 * one channel for each sound. Loading fills the registry, and calls that accept an id or a
 * category share one lookup that tries the sound first. The backend is polled each frame and
 * reports finished channels, while a timer ends sounds played with an end position and starts
 * their next pass. Shutting down detaches these callbacks before it stops the sounds and clears
 * the records.
 */
#include "core/managers/SoundsManager.h"
#include "core/service/LogUtil.h"

#include "core/managers/AssetsManager.h"
#include "platform/value/Json.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace core {

namespace {

// Stands for a loop count of zero or less, and caps larger counts so they fit the int given to the
// backend.
constexpr double ENDLESS = 99999;
// 1 << 20 is 1,048,576 bytes.
constexpr size_t MAX_INDEX_BYTES = 1 << 20;

// Index entries are appended to the package folder, so separators and ".." are refused; the search
// is for the substring, so "a..b.ogg" fails too.
bool plainFileName(const std::string& name)
{
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

// The packaged music is Ogg under the name the game asks for with ".mp3".
std::string existingAudioFile(const std::string& file)
{
    if (std::ifstream(file, std::ios::binary).good())
        return file;
    // Looks for "theme.ogg" when "theme.mp3" is absent. The ending must match in lower case, with
    // at least one character before it. If neither file opens, the name asked for is returned and
    // the load is left to fail on it.
    if (file.size() > 4 && file.compare(file.size() - 4, 4, ".mp3") == 0) {
        std::string ogg = file.substr(0, file.size() - 4) + ".ogg";
        if (std::ifstream(ogg, std::ios::binary).good())
            return ogg;
    }
    return file;
}

} // namespace

SoundsManager::SoundsManager(platform::AudioBackend& backend, platform::Juggler& juggler, AssetsSettings assets)
    : SoundsManager(backend, juggler,
                    LocalFiles([assets = std::move(assets)](const std::string& path) { return assets.localFile(path); }))
{
}

// Captures the assets manager by reference, so it must outlive this object; the settings overload
// moves its own copy into the closure.
SoundsManager::SoundsManager(platform::AudioBackend& backend, platform::Juggler& juggler, const AssetsManager& files)
    : SoundsManager(backend, juggler, LocalFiles([&files](const std::string& path) { return files.localFile(path); }))
{
}

SoundsManager::SoundsManager(platform::AudioBackend& backend, platform::Juggler& juggler, LocalFiles localFile)
    : backend_(backend), juggler_(juggler), localFile_(std::move(localFile))
{
    // Created but not started; the first sound played with an end position starts it.
    tick_ = std::make_unique<platform::Timer>(juggler_, TIMER_STEP, 0, this);
    tick_->onTimer([this] { onTick(); });
    backend_.setFinishedHandler([this](ChannelId c) { onChannelFinished(c); });
    poller_ = juggler_.onEachFrame(*this, [this](double) { backend_.poll(); });
}

SoundsManager::~SoundsManager() { destroy(); }

void SoundsManager::log(const std::string& line) const
{
    if (debugLog)
        debugLog(line);
    else
        LogUtil::debugLine(line);
}

// Callers have already checked that the id is free, since emplace would keep an older record. A
// new sound begins in the default category until addCategory moves it.
bool SoundsManager::storeSound(const std::string& id, GameSound record)
{
    sounds_.emplace(id, std::move(record));
    addCategory(SOUNDS_CATEGORY, {id});
    return true;
}

bool SoundsManager::loadSound(const std::string& id, const std::string& path, double volume, bool synch)
{
    // Ids and category names share one namespace, because most calls accept either.
    if (categories_.count(id) || sounds_.count(id))
        return false;
    GameSound s;
    s.path = AssetsManager::completePath(path, AssetsManager::BASE_PATH, SOUNDS_REV);
    s.volume = volume;
    s.synchronized = synch;
    auto file = localFile_(s.path);
    if (file)
        s.sound = backend_.loadStream(existingAudioFile(*file));
    // A file that cannot be found or loaded is logged, but the record is still stored without a
    // sound, so the id is taken and the result is true.
    if (!s.sound)
        log("Sound IO Error");
    return storeSound(id, std::move(s));
}

bool SoundsManager::loadSound(const std::string& id, const platform::SoundHandle& definition, double volume,
                              bool synch)
{
    if (categories_.count(id) || sounds_.count(id) || !definition)
        return false;
    GameSound s;
    s.sound = definition;
    s.volume = volume;
    s.synchronized = synch;
    return storeSound(id, std::move(s));
}

void SoundsManager::loadSoundsPackage(const std::string& path, std::function<void()> onComplete,
                                      const platform::Value& catalog)
{
    // Reads index.json in the package folder, whose "sounds" object maps names to file names.
    // Loading is done before the call returns, and onComplete is skipped if the index cannot be
    // used.
    auto folder = localFile_(AssetsManager::completePath(path, AssetsManager::BASE_PATH, SOUNDS_REV));
    platform::Value files;
    if (folder) {
        std::ifstream in(*folder + "/index.json", std::ios::binary);
        std::string text;
        if (in) {
            // Reading one byte past the limit tells a file of exactly the limit, which is
            // accepted, from a larger one, which is refused.
            text.resize(MAX_INDEX_BYTES + 1);
            in.read(text.data(), static_cast<std::streamsize>(text.size()));
            text.resize(static_cast<size_t>(in.gcount()));
        }
        if (!text.empty() && text.size() <= MAX_INDEX_BYTES) {
            try {
                files = platform::parseJson(text).get("sounds");
            } catch (const std::exception&) {
                // An empty value is not an object, so a parse error ends in the same failure
                // branch as a missing index.
                files = {};
            }
        }
    }
    if (!files.isObject()) {
        log("Sound loading failed!");
        return;
    }
    // Gives null for a name that is absent from the index or has an unfit file name; loadSound
    // then refuses it, so one bad entry does not stop the rest.
    auto definition = [&](const std::string& name) -> platform::SoundHandle {
        platform::Value f = files.get(name);
        if (!f.isString() || !plainFileName(f.toString()))
            return nullptr;
        auto h = backend_.loadSample(*folder + "/" + f.toString());
        if (h)
            h->setName(name);
        return h;
    };
    // With a catalog only its ids are loaded, with volume 1 unless given; without one, every name
    // in the index is loaded at volume 1 and unsynchronized.
    if (catalog.isObject()) {
        for (const std::string& id : catalog.keys()) {
            platform::Value entry = catalog.get(id);
            double volume = entry.has("volume") ? entry.get("volume").toNumber() : 1;
            bool synch = entry.get("synch").toBoolean();
            if (!loadSound(id, definition(id), volume, synch))
                log("Sound not in package: " + id);
        }
    } else {
        for (const std::string& name : files.keys())
            loadSound(name, definition(name), 1, false);
    }
    if (onComplete)
        onComplete();
}

bool SoundsManager::unloadSound(const std::string& id)
{
    auto it = sounds_.find(id);
    if (it == sounds_.end())
        return false;
    // Stopped while the record still exists, as its channel number is lost with it.
    stopOne(it->second);
    sounds_.erase(it);
    for (auto& [name, ids] : categories_) {
        auto pos = std::find(ids.begin(), ids.end(), id);
        if (pos != ids.end())
            ids.erase(pos);
    }
    return true;
}

bool SoundsManager::addCategory(const std::string& name, const std::vector<std::string>& ids)
{
    if (sounds_.count(name))
        return false;
    categories_[name];
    for (const std::string& id : ids) {
        // An id is taken out of its old category first, so it belongs to one at a time: "click"
        // added to "ui" leaves the default category. Existing members of the named category stay.
        for (auto& [other, members] : categories_) {
            auto pos = std::find(members.begin(), members.end(), id);
            if (pos != members.end())
                members.erase(pos);
        }
        categories_[name].push_back(id);
    }
    return true;
}

SoundsManager::ChannelId SoundsManager::playSound(const std::string& id, double volume, double start, double loops)
{
    // An end of -1 means no end position, so the timer leaves the sound alone.
    return playSoundRange(id, volume, start, -1, loops);
}

SoundsManager::ChannelId SoundsManager::playSoundRange(const std::string& id, double volume, double start,
                                                       double end, double loops)
{
    // The result is 0 whenever nothing was started: unknown id, muted sound, backend refusal or an
    // exception.
    try {
        auto it = sounds_.find(id);
        if (it == sounds_.end())
            return 0;
        GameSound& s = it->second;
        // A synchronized sound has one copy at a time; the running channel is returned and the new
        // arguments are ignored.
        if (s.synchronized && s.channel)
            return s.channel;
        if (s.muted)
            return 0;
        // Kept in the record because onTick and resumeSound start the sound again from these
        // values.
        s.start = start;
        s.end = end;
        s.loops = loops > 0 ? loops : ENDLESS;
        // A volume of 0 means the sound's own volume, not silence.
        double v = volume != 0 ? volume : s.volume;
        int times = static_cast<int>(std::min(s.loops, ENDLESS));
        ChannelId c = backend_.play(s.sound, start, times, v);
        if (!c)
            return 0;
        s.channel = c; // an earlier unsynchronized copy plays on untracked
        if (end != -1 && tick_ && !tick_->running())
            tick_->start();
        return c;
    } catch (const std::exception&) {
        return 0;
    }
}

// Runs fn on the sound with this id, or else on each registered member of the category; an unknown
// name does nothing. Members are looked up again at each step, since an earlier call may have
// unloaded one.
template <typename Fn>
void SoundsManager::forEach(const std::string& name, Fn fn)
{
    auto s = sounds_.find(name);
    if (s != sounds_.end()) {
        fn(name, s->second);
        return;
    }
    auto c = categories_.find(name);
    if (c == categories_.end())
        return;
    std::vector<std::string> ids = c->second; // a handler may change the list
    for (const std::string& id : ids) {
        auto m = sounds_.find(id);
        if (m != sounds_.end())
            fn(id, m->second);
    }
}

void SoundsManager::stopOne(GameSound& s)
{
    if (!s.channel)
        return;
    ChannelId c = s.channel;
    // Cleared before the backend call, so a finished report arriving during the stop no longer
    // matches this record.
    s.channel = 0;
    backend_.stop(c);
    s.position = 0;
    // Counts the pass just ended; onTick reads what is left to decide on another.
    s.loops -= 1;
}

void SoundsManager::stopSound(const std::string& idOrCategory)
{
    forEach(idOrCategory, [this](const std::string&, GameSound& s) { stopOne(s); });
}

void SoundsManager::stopAllSounds()
{
    for (auto& [id, s] : sounds_)
        stopOne(s);
}

double SoundsManager::pauseSound(const std::string& id)
{
    auto it = sounds_.find(id);
    if (it == sounds_.end() || !it->second.channel)
        return -1;
    GameSound& s = it->second;
    // Read before the stop, while the channel is still live. Unlike stopOne, pausing keeps the
    // position and does not use up a loop.
    s.position = backend_.position(s.channel);
    backend_.stop(s.channel);
    s.channel = 0;
    return s.position;
}

SoundsManager::ChannelId SoundsManager::resumeSound(const std::string& id)
{
    auto it = sounds_.find(id);
    if (it == sounds_.end())
        return 0;
    GameSound& s = it->second;
    // Goes on from the paused place; the sound's own start stays for its later loops.
    const double ownStart = s.start;
    // playSoundRange overwrites the stored start: a sound with start 2 paused at 5 plays from 5,
    // then gets 2 back for the next pass begun by onTick.
    ChannelId c = playSoundRange(id, s.volume, s.position, s.end, s.loops);
    s.start = ownStart;
    return c;
}

void SoundsManager::muteSound(bool flag, const std::string& idOrCategory)
{
    if (idOrCategory.empty()) {
        // Unmuting returns to the last volume set through setVolume, which muting leaves
        // unchanged.
        backend_.setMasterVolume(flag ? 0 : masterVolume_);
        return;
    }
    forEach(idOrCategory, [this, flag](const std::string&, GameSound& s) {
        // A playing sound goes on silently, so unmuting brings it back further along; the flag
        // keeps new plays from starting.
        if (s.channel)
            backend_.setVolume(s.channel, flag ? 0 : s.volume);
        s.muted = flag;
    });
}

bool SoundsManager::isMute(const std::string& idOrCategory) const
{
    if (idOrCategory.empty())
        return backend_.masterVolume() == 0;
    auto s = sounds_.find(idOrCategory);
    if (s != sounds_.end())
        return s->second.muted;
    auto c = categories_.find(idOrCategory);
    if (c == categories_.end())
        return false;
    // One unmuted member makes the category count as not muted, so toggling a mixed category mutes
    // all of it. Ids without a record are passed over, and an empty category counts as muted.
    for (const std::string& id : c->second) {
        auto m = sounds_.find(id);
        if (m != sounds_.end() && !m->second.muted)
            return false;
    }
    return true;
}

void SoundsManager::toggleSound(const std::string& idOrCategory) { muteSound(!isMute(idOrCategory), idOrCategory); }

void SoundsManager::setVolume(double volume, const std::string& idOrCategory)
{
    if (idOrCategory.empty()) {
        // Remembered so that a later unmute has a level to return to.
        masterVolume_ = volume;
        backend_.setMasterVolume(volume);
        return;
    }
    forEach(idOrCategory, [this, volume](const std::string&, GameSound& s) {
        s.volume = volume;
        if (s.channel)
            backend_.setVolume(s.channel, volume);
    });
}

double SoundsManager::getPosition(const std::string& id) const
{
    auto it = sounds_.find(id);
    return it == sounds_.end() || !it->second.channel ? -1 : backend_.position(it->second.channel);
}

SoundsManager::ChannelId SoundsManager::getChannel(const std::string& id) const
{
    auto it = sounds_.find(id);
    return it == sounds_.end() ? 0 : it->second.channel;
}

// The pointer stays valid while other sounds come and go, but not after this one is unloaded or
// destroy runs.
const GameSound* SoundsManager::getSound(const std::string& id) const
{
    auto it = sounds_.find(id);
    return it == sounds_.end() ? nullptr : &it->second;
}

// Reads the live channel's volume, which may differ from the stored one when playSound was given
// its own; -1 when not playing.
double SoundsManager::getVolume(const std::string& id) const
{
    auto it = sounds_.find(id);
    return it == sounds_.end() || !it->second.channel ? -1 : backend_.volume(it->second.channel);
}

bool SoundsManager::isPlaying(const std::string& id) const { return getChannel(id) != 0; }

const std::vector<std::string>* SoundsManager::category(const std::string& name) const
{
    auto it = categories_.find(name);
    return it == categories_.end() ? nullptr : &it->second;
}

void SoundsManager::onTick()
{
    // Ids are collected first and looked up again below, so stopping and replaying do not happen
    // inside the walk over the map.
    std::vector<std::string> due;
    for (auto& [id, s] : sounds_)
        if (s.channel && s.end != -1 && backend_.position(s.channel) > s.end)
            due.push_back(id);
    for (const std::string& id : due) {
        auto it = sounds_.find(id);
        if (it == sounds_.end())
            continue;
        stopOne(it->second);
        // With loops 3, stopOne leaves 2, then 1, then 0, giving three passes. The check is needed
        // because playSoundRange would take 0 as endless.
        if (it->second.loops > 0)
            playSoundRange(id, it->second.volume, it->second.start, it->second.end, it->second.loops);
    }
}

void SoundsManager::onChannelFinished(ChannelId channel)
{
    // An older copy that is no longer tracked matches no record and is ignored.
    for (auto& [id, s] : sounds_)
        if (s.channel == channel) {
            stopOne(s);
            return;
        }
}

void SoundsManager::destroy()
{
    // The poller, the timer and the finished handler all call into this object, so they go before
    // the sounds are stopped. The null checks let the destructor run this again after an explicit
    // call.
    if (poller_) {
        poller_->kill();
        poller_.reset();
    }
    if (tick_)
        tick_->stop();
    tick_.reset();
    backend_.setFinishedHandler({});
    stopAllSounds();
    sounds_.clear();
    categories_.clear();
}

} // namespace core
