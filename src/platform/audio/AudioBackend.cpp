/*
 * Keeps the table of running plays and does the work on ids, volumes and positions, leaving the
 * sound itself to the virtual voice calls of a derived class. Ended voices come in through
 * takeEndedVoices, resolveEnded turns them into channel ids in ended_, and poll hands those to the
 * finished handler. A finished play is therefore announced only when poll is called, even if play
 * has already taken its channel off the table.
 */
#include "platform/audio/AudioBackend.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
double clamp01(double v) { return std::isnan(v) ? 0 : std::clamp(v, 0.0, 1.0); }
} // namespace

AudioBackend::ChannelId AudioBackend::play(const SoundHandle& sound, double startMs, int loops, double volume)
{
    if (!sound || !hasDevice())
        return 0;
    // startVoice may give out an old voice number again, so pending notices are matched to their
    // channels first. This also removes ended plays before a backend counts channels_.
    resolveEnded();
    Channel c;
    c.sound = sound;
    c.startMs = std::max(0.0, startMs);
    c.startedAt = clock_.now();
    c.loops = std::max(1, loops);
    c.volume = clamp01(volume);
    if (!startVoice(c))
        return 0;
    applyVolume(c, c.volume * master_);
    ChannelId id = next_++;
    channels_.emplace(id, std::move(c));
    return id;
}

void AudioBackend::stop(ChannelId channel)
{
    auto it = channels_.find(channel);
    if (it == channels_.end())
        return;
    Channel c = std::move(it->second);
    channels_.erase(it);
    stopVoice(c);
}

double AudioBackend::position(ChannelId channel) const
{
    auto it = channels_.find(channel);
    if (it == channels_.end())
        return -1;
    const Channel& c = it->second;
    double played = (clock_.now() - c.startedAt) * 1000.0;
    double duration = c.sound->durationMs();
    double span = duration - c.startMs;
    // Example: a 3000 ms sound started at 1000 with three loops has a span of 2000; after 4500 ms
    // played the remainder is 500 and the position 1500.
    if (duration > 0 && span > 0 && c.loops > 1)
        played = std::fmod(played, span); // each loop starts again at the start point
    double pos = c.startMs + played;
    return duration > 0 ? std::min(pos, duration) : pos;
}

void AudioBackend::setVolume(ChannelId channel, double volume)
{
    auto it = channels_.find(channel);
    if (it == channels_.end())
        return;
    it->second.volume = clamp01(volume);
    applyVolume(it->second, it->second.volume * master_);
}

double AudioBackend::volume(ChannelId channel) const
{
    auto it = channels_.find(channel);
    return it == channels_.end() ? -1 : it->second.volume;
}

void AudioBackend::setMasterVolume(double volume)
{
    master_ = clamp01(volume);
    applyMasterVolume(master_);
    for (auto& [id, c] : channels_)
        applyVolume(c, c.volume * master_);
}

void AudioBackend::resolveEnded()
{
    for (int voice : takeEndedVoices()) {
        ChannelId found = 0;
        for (auto& [id, c] : channels_)
            if (c.voice == voice && (found == 0 || id < found))
                found = id; // the oldest play on that voice is the one that ended
        if (found == 0)
            continue;
        channels_.erase(found);
        ended_.push_back(found);
    }
}

void AudioBackend::poll()
{
    resolveEnded();
    std::vector<ChannelId> ended;
    // Taken out before the handlers run: a handler may call play, which can append to ended_
    // through resolveEnded. Those ids wait for the next poll.
    ended.swap(ended_);
    for (ChannelId id : ended)
        if (onFinished_)
            onFinished_(id);
}

} // namespace platform
