#pragma once

#include "platform/audio/AudioBackend.h"

#include <set>

namespace platform {

// A backend for tests: no device, no files; every call it receives is written to a log, and
// the test ends plays by hand. A "file" loads unless it is in the missing set.
class FakeAudioBackend : public AudioBackend {
public:
    explicit FakeAudioBackend(const Clock& clock) : AudioBackend(clock) {}

    bool hasDevice() const override { return device_; }
    SoundHandle loadStream(const std::string& file) override;
    SoundHandle loadSample(const std::string& file) override;

    // A sound as a package would hold it.
    static SoundHandle makeSound(const std::string& name, double durationMs = 3000);

    void setDevice(bool present) { device_ = present; }
    void setMissing(const std::string& file) { missing_.insert(file); }
    // Plays beyond this many at once are refused, as a mixer out of channels would.
    void setVoiceLimit(size_t limit) { limit_ = limit; }
    // The play on channel ends by itself; its notice waits for poll().
    void finish(ChannelId channel);

    // "load <file>", "play <name> from <ms> x<loops> at <volume>", "stop <name>",
    // "volume <name> <v>", "master <v>" (volumes with two decimals).
    const std::vector<std::string>& log() const { return log_; }
    void clearLog() { log_.clear(); }
    // The volume the listener hears on a channel: its own times the master.
    double heardVolume(ChannelId channel) const;

protected:
    bool startVoice(Channel& channel) override;
    void stopVoice(const Channel& channel) override;
    void applyVolume(const Channel& channel, double effective) override;
    void applyMasterVolume(double master) override;
    std::vector<int> takeEndedVoices() override;

private:
    bool device_ = true;
    size_t limit_ = 32;
    int nextVoice_ = 1;
    std::set<std::string> missing_;
    std::vector<int> ended_;
    std::vector<std::string> log_;
    std::unordered_map<int, double> heard_;
};

} // namespace platform
