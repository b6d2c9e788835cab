/*
 * Stands in for a mixer with counters and containers, so that plays can be driven and inspected
 * step by step. startVoice gives out rising voice numbers, applyVolume keeps the level per voice
 * for heardVolume, and finish queues a voice that takeEndedVoices later passes to the base class.
 * The base class calls these hooks, so the log also shows the order in which it works.
 */
#include "platform/audio/FakeAudioBackend.h"

#include <cstdio>

namespace platform {

namespace {

class FakeSound : public AudioSound {
public:
    explicit FakeSound(double duration) : duration_(duration) {}
    double durationMs() const override { return duration_; }

private:
    double duration_;
};

std::string num(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

} // namespace

SoundHandle FakeAudioBackend::makeSound(const std::string& name, double durationMs)
{
    auto s = std::make_shared<FakeSound>(durationMs);
    s->setName(name);
    return s;
}

SoundHandle FakeAudioBackend::loadStream(const std::string& file)
{
    log_.push_back("load " + file);
    if (missing_.count(file))
        return nullptr;
    // With a length of -1, position() neither wraps nor caps what it counts.
    auto s = std::make_shared<FakeSound>(-1);
    s->setName(file);
    return s;
}

SoundHandle FakeAudioBackend::loadSample(const std::string& file)
{
    log_.push_back("load " + file);
    return missing_.count(file) ? nullptr : makeSound(file);
}

void FakeAudioBackend::finish(ChannelId channel)
{
    // The channel stays in channels_ until the base class next collects ended voices, so isPlaying
    // remains true up to then.
    auto it = channels_.find(channel);
    if (it != channels_.end())
        ended_.push_back(it->second.voice);
}

double FakeAudioBackend::heardVolume(ChannelId channel) const
{
    auto it = channels_.find(channel);
    if (it == channels_.end())
        return -1;
    auto h = heard_.find(it->second.voice);
    return h == heard_.end() ? -1 : h->second;
}

bool FakeAudioBackend::startVoice(Channel& channel)
{
    // The new play is not in channels_ yet, so with a limit of 2 the third one at once is refused.
    if (channels_.size() >= limit_)
        return false;
    channel.voice = nextVoice_++;
    log_.push_back("play " + channel.sound->name() + " from " + num(channel.startMs) + " x" +
                   std::to_string(channel.loops) + " at " + num(channel.volume));
    return true;
}

void FakeAudioBackend::stopVoice(const Channel& channel)
{
    log_.push_back("stop " + channel.sound->name());
    heard_.erase(channel.voice);
}

void FakeAudioBackend::applyVolume(const Channel& channel, double effective)
{
    heard_[channel.voice] = effective;
    log_.push_back("volume " + channel.sound->name() + " " + num(effective));
}

void FakeAudioBackend::applyMasterVolume(double master) { log_.push_back("master " + num(master)); }

std::vector<int> FakeAudioBackend::takeEndedVoices()
{
    std::vector<int> out;
    out.swap(ended_);
    return out;
}

} // namespace platform
