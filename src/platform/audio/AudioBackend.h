#pragma once

#include "platform/anim/Clock.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

// Loaded sound data; what it holds is the backend's business.
class AudioSound {
public:
    virtual ~AudioSound() = default;
    // Whole length in ms, or -1 when the backend cannot tell (a stream).
    virtual double durationMs() const { return -1; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

private:
    std::string name_;
};
using SoundHandle = std::shared_ptr<AudioSound>;

// Plays sounds on channels. A channel id is never reused, so a stale one is simply unknown.
// Finished notices may come from the audio thread; they are kept until poll(), which runs the
// finished handler on the calling (main) thread. The mixer has no position query, so the
// position of a play is counted here on the game's clock.
class AudioBackend {
public:
    using ChannelId = uint64_t;
    using FinishedHandler = std::function<void(ChannelId)>;

    explicit AudioBackend(const Clock& clock) : clock_(clock) {}
    virtual ~AudioBackend() = default;
    AudioBackend(const AudioBackend&) = delete;
    AudioBackend& operator=(const AudioBackend&) = delete;

    // False when no output device could be opened: everything still works, silently.
    virtual bool hasDevice() const = 0;
    // A file streamed while it plays (music); null when it cannot be opened.
    virtual SoundHandle loadStream(const std::string& file) = 0;
    // A file decoded whole (effects); null when it cannot be read.
    virtual SoundHandle loadSample(const std::string& file) = 0;

    // Plays from startMs, loops times in a row (at least once). 0 when it cannot start.
    ChannelId play(const SoundHandle& sound, double startMs, int loops, double volume);
    void stop(ChannelId channel);
    bool isPlaying(ChannelId channel) const { return channels_.count(channel) != 0; }
    // Position in ms of a playing channel, else -1.
    double position(ChannelId channel) const;
    void setVolume(ChannelId channel, double volume);
    // The channel's own volume (before the master volume), else -1.
    double volume(ChannelId channel) const;
    void setMasterVolume(double volume);
    double masterVolume() const { return master_; }

    void setFinishedHandler(FinishedHandler handler) { onFinished_ = std::move(handler); }
    // Runs the finished handler for every channel that ended by itself since the last poll.
    void poll();
    size_t playingCount() const { return channels_.size(); }

protected:
    struct Channel {
        SoundHandle sound;
        double startMs = 0;
        double startedAt = 0; // clock seconds
        int loops = 1;
        double volume = 1;
        int voice = -1; // the backend's own channel number
    };
    // The backend's part; voice is what startVoice gave.
    virtual bool startVoice(Channel& channel) = 0;
    virtual void stopVoice(const Channel& channel) = 0;
    virtual void applyVolume(const Channel& channel, double effective) = 0;
    virtual void applyMasterVolume(double master) {}
    // Voices whose play ended since the last call.
    virtual std::vector<int> takeEndedVoices() = 0;

    const Clock& clock_;
    std::unordered_map<ChannelId, Channel> channels_;

private:
    double master_ = 1;
    std::vector<ChannelId> ended_;
    // Turns ended voices into ended channels before a voice number can be given out again.
    void resolveEnded();
    ChannelId next_ = 1;
    FinishedHandler onFinished_;
};

} // namespace platform
