#pragma once

#include "platform/audio/AudioBackend.h"

#include <string>

namespace core {

// One loaded sound of the sound player and the state of its present play.
struct GameSound {
    std::string path;                       // streamed file; empty for a package sound
    platform::SoundHandle sound;            // null: the file could not be read, it plays silence
    platform::AudioBackend::ChannelId channel = 0; // 0: not playing
    double volume = 1;
    bool muted = false;
    double loops = 1;
    double start = 0;      // ms
    double end = -1;       // ms; -1 plays to the end
    double position = 1;   // ms, where a pause left it
    bool synchronized = true;
};

} // namespace core
