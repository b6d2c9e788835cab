/*
 * Plays decoded chunks and one music stream through SDL2_mixer and reports their ends to the base
 * class. The constructor opens the device and installs two static hooks, which reach the object
 * through instance_. A hook queues its voice under mutex_, and takeEndedVoices collects the queue
 * for the base class. halting_ names the voice that our own call is halting or replacing, so that
 * its hook does not report it.
 */
#include "platform/audio/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform {

namespace {

class SdlSound : public AudioSound {
public:
    Mix_Chunk* chunk = nullptr;
    Mix_Music* music = nullptr;
    double duration = -1;
    ~SdlSound() override
    {
        if (chunk)
            Mix_FreeChunk(chunk);
        if (music)
            Mix_FreeMusic(music);
    }
    double durationMs() const override { return duration; }
};

int mixVolume(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * MIX_MAX_VOLUME)); }

} // namespace

SdlMixerBackend* SdlMixerBackend::instance_ = nullptr;

SdlMixerBackend::SdlMixerBackend(const Clock& clock, int voices) : AudioBackend(clock)
{
    // Audio that is already running is used as it is; only a subsystem started here is shut down
    // by the destructor.
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            std::fprintf(stderr, "No audio: %s\n", SDL_GetError());
            return;
        }
        ownsSubsystem_ = true;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        std::fprintf(stderr, "No audio device: %s\n", Mix_GetError());
        return;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    open_ = true;
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&freq, &format, &channels)) {
        frequency_ = freq;
        // Bytes of one frame, a sample for each output channel: 16-bit stereo gives 2 * (16 / 8) =
        // 4. loadSample divides by it, hence at least 1.
        frameBytes_ = std::max(1, channels * (SDL_AUDIO_BITSIZE(format) / 8));
    }
    Mix_AllocateChannels(voices);
    views_.resize(static_cast<size_t>(voices));
    instance_ = this;
    Mix_ChannelFinished(&SdlMixerBackend::channelFinished);
    Mix_HookMusicFinished(&SdlMixerBackend::musicFinished);
}

SdlMixerBackend::~SdlMixerBackend()
{
    if (open_) {
        // The hooks go first so that the halts queue nothing. The halts come before the clears
        // because a playing voice still reads its chunk or view, and the clears come before
        // Mix_CloseAudio because dropping a sound may call the mixer's free functions.
        Mix_ChannelFinished(nullptr);
        Mix_HookMusicFinished(nullptr);
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        channels_.clear();
        views_.clear();
        Mix_CloseAudio();
        Mix_Quit();
    }
    if (instance_ == this)
        instance_ = nullptr;
    if (ownsSubsystem_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

namespace {
// A named sound for a file that can be read, none for one that cannot.
std::shared_ptr<SdlSound> soundOf(const std::string& file)
{
    SDL_RWops* probe = SDL_RWFromFile(file.c_str(), "rb");
    if (!probe)
        return nullptr;
    SDL_RWclose(probe);
    auto s = std::make_shared<SdlSound>();
    s->setName(file);
    return s;
}
} // namespace

SoundHandle SdlMixerBackend::loadStream(const std::string& file)
{
    auto s = soundOf(file);
    if (!s)
        return nullptr;
    if (!open_)
        return s; // silent
    s->music = Mix_LoadMUS(file.c_str());
    if (!s->music)
        return nullptr;
    double d = Mix_MusicDuration(s->music);
    s->duration = d > 0 ? d * 1000.0 : -1;
    return s;
}

SoundHandle SdlMixerBackend::loadSample(const std::string& file)
{
    auto s = soundOf(file);
    if (!s)
        return nullptr;
    if (!open_)
        return s;
    s->chunk = Mix_LoadWAV(file.c_str());
    if (!s->chunk)
        return nullptr;
    // The mixer has converted the chunk to the device format, so its byte count gives the length:
    // 176400 bytes at 4 bytes per frame and 44100 Hz are 1000 ms.
    s->duration = 1000.0 * s->chunk->alen / (static_cast<double>(frameBytes_) * frequency_);
    return s;
}

bool SdlMixerBackend::startVoice(Channel& channel)
{
    auto* s = dynamic_cast<SdlSound*>(channel.sound.get());
    if (!open_ || !s)
        return false;
    if (s->music) {
        // Mix_PlayMusic replaces the running stream while halting_ silences the hook, so the old
        // play's end is queued by hand. Both plays then share MUSIC_VOICE, and resolveEnded picks
        // the lower id, the old one.
        for (auto& [id, c] : channels_)
            if (c.voice == MUSIC_VOICE)
                pushEnded(MUSIC_VOICE); // the one stream is taken over
        halting_ = MUSIC_VOICE;
        int rc = Mix_PlayMusic(s->music, channel.loops);
        if (rc == 0 && channel.startMs > 0)
            Mix_SetMusicPosition(channel.startMs / 1000.0);
        halting_ = -100;
        if (rc != 0)
            return false;
        channel.voice = MUSIC_VOICE;
        return true;
    }
    if (!s->chunk)
        return false;
    Mix_Chunk* play = s->chunk;
    std::shared_ptr<void> view;
    if (channel.startMs > 0) {
        // Cut to whole frames before scaling to bytes, so the view starts on a frame boundary: 500
        // ms at 44100 Hz are 22050 frames, or 88200 bytes at 4 per frame.
        Uint32 offset = static_cast<Uint32>(channel.startMs / 1000.0 * frequency_) * static_cast<Uint32>(frameBytes_);
        if (offset >= s->chunk->alen)
            return false;
        // Only the Mix_Chunk header is new; the samples belong to the whole chunk. The deleter
        // therefore captures the sound, which keeps them alive as long as the view.
        auto* sub = new Mix_Chunk{0, s->chunk->abuf + offset, s->chunk->alen - offset, MIX_MAX_VOLUME};
        view = std::shared_ptr<void>(sub, [keep = channel.sound](void* p) { delete static_cast<Mix_Chunk*>(p); });
        play = sub;
    }
    // The mixer counts repeats after the first play, so 3 loops are passed as 2.
    int voice = Mix_PlayChannel(-1, play, channel.loops - 1);
    if (voice < 0)
        return false;
    if (static_cast<size_t>(voice) < views_.size())
        views_[static_cast<size_t>(voice)] = std::move(view);
    channel.voice = voice;
    return true;
}

void SdlMixerBackend::stopVoice(const Channel& channel)
{
    // The halt itself sets off the finished hook, which skips the voice named here. The -100 set
    // afterwards matches no voice.
    halting_ = channel.voice;
    if (channel.voice == MUSIC_VOICE)
        Mix_HaltMusic();
    else
        Mix_HaltChannel(channel.voice);
    halting_ = -100;
}

void SdlMixerBackend::applyVolume(const Channel& channel, double effective)
{
    if (channel.voice == MUSIC_VOICE)
        Mix_VolumeMusic(mixVolume(effective));
    else if (channel.voice >= 0)
        Mix_Volume(channel.voice, mixVolume(effective));
}

std::vector<int> SdlMixerBackend::takeEndedVoices()
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<int> out;
    out.swap(ended_);
    return out;
}

void SdlMixerBackend::pushEnded(int voice)
{
    std::lock_guard<std::mutex> lock(mutex_);
    ended_.push_back(voice);
}

// Both hooks run on the audio thread (or inside a halt on ours): they only queue.
void SdlMixerBackend::channelFinished(int voice)
{
    SdlMixerBackend* self = instance_;
    if (self && self->halting_ != voice)
        self->pushEnded(voice);
}

void SdlMixerBackend::musicFinished()
{
    SdlMixerBackend* self = instance_;
    if (self && self->halting_ != MUSIC_VOICE)
        self->pushEnded(MUSIC_VOICE);
}

} // namespace platform
