#pragma once

#include "platform/audio/AudioBackend.h"

#include <atomic>
#include <mutex>

namespace platform {

// SDL2_mixer: effects are decoded chunks on mixer channels, music is the mixer's one stream.
// Without an audio device it loads nothing for real and plays nothing, and says so once.
// One instance at a time (the mixer's finished hooks are plain functions).
class SdlMixerBackend : public AudioBackend {
public:
    explicit SdlMixerBackend(const Clock& clock, int voices = 16);
    ~SdlMixerBackend() override;

    bool hasDevice() const override { return open_; }
    SoundHandle loadStream(const std::string& file) override;
    SoundHandle loadSample(const std::string& file) override;

protected:
    bool startVoice(Channel& channel) override;
    void stopVoice(const Channel& channel) override;
    void applyVolume(const Channel& channel, double effective) override;
    std::vector<int> takeEndedVoices() override;

private:
    static constexpr int MUSIC_VOICE = -2;
    bool open_ = false;
    bool ownsSubsystem_ = false;
    int frameBytes_ = 4;
    int frequency_ = 44100;
    std::mutex mutex_;
    std::vector<int> ended_;
    std::atomic<int> halting_{-100};
    // Start offsets of chunks: views into the whole chunk's buffer, one per voice.
    std::vector<std::shared_ptr<void>> views_;

    static SdlMixerBackend* instance_;
    static void channelFinished(int voice);
    static void musicFinished();
    void pushEnded(int voice);
};

} // namespace platform
