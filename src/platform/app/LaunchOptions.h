#pragma once

#include <map>
#include <string>

namespace platform {

// What the app was started with: switches of our own and the key=value launch parameters the
// game reads (forceSoftware=true among them).
struct LaunchOptions {
    bool headless = false;      // offscreen software surface, fixed time steps, no window
    bool forceSoftware = false; // software rendering in a window
    std::string scriptPath;     // scripted input, when given
    int windowWidth = 540;
    int windowHeight = 960;
    int frames = 0;             // headless without a script: frames to run (0: one)
    int seed = 0;               // random draws from this seed, so a run replays its boards (0: none)
    std::map<std::string, std::string> parameters;

    // Accepts --headless, --forceSoftware, --script FILE, --size WxH, --frames N, --seed N and
    // key=value.
    // Throws std::invalid_argument naming the bad argument.
    static LaunchOptions parse(int argc, const char* const* argv);
    std::string parameter(const std::string& name, const std::string& fallback = "") const;
};

} // namespace platform
