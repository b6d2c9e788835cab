#pragma once

// What every fuzz target shares: the input as text, and the rule that a reader's own refusal is
// the expected way out; anything else (a crash, a sanitizer report, another exception) is a bug.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace fuzz {

inline std::string_view text(const uint8_t* data, size_t size)
{
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

// A folder of this process for a target that writes files each run: in memory (tmpfs) where the
// machine has it, as a disk would make the target some twenty times slower.
inline std::filesystem::path scratchDir(const std::string& name)
{
    const std::filesystem::path shm = "/dev/shm";
    const auto base = std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
    auto dir = base / (name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Gone when the run ends.
    static struct Removal {
        std::vector<std::filesystem::path> dirs;
        ~Removal()
        {
            std::error_code ec;
            for (const auto& d : dirs)
                std::filesystem::remove_all(d, ec);
        }
    } removal;
    removal.dirs.push_back(dir);
    return dir;
}

} // namespace fuzz
