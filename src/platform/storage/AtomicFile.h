#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// Whole-file reads and crash-safe whole-file replacement. A write goes to a temporary file beside
// the target, is synced to disk and then renamed over it, so a kill at any moment leaves either the
// old content or the new one, never a mix.
class AtomicFile {
public:
    enum class ReadStatus { Ok, Missing, Failed };

    // On Failed, error holds the reason; a file larger than maxBytes fails without being read.
    static ReadStatus read(const std::filesystem::path& path, size_t maxBytes, std::vector<uint8_t>& out,
                           std::string& error);
    // Returns an empty text on success, else the reason; the old file is then untouched.
    static std::string write(const std::filesystem::path& path, const uint8_t* data, size_t size,
                             unsigned mode = 0600);
    static std::string write(const std::filesystem::path& path, const std::string& text, unsigned mode = 0600)
    {
        return write(path, reinterpret_cast<const uint8_t*>(text.data()), text.size(), mode);
    }
    // Moves a damaged file out of the way under a new name (never over an earlier one) and returns
    // that name, or an empty path when it could not be moved.
    static std::filesystem::path keepAside(const std::filesystem::path& path, const std::string& suffix);
    // Removes the temporary files that writes of `path` killed before their rename left behind
    // (those of processes still running are kept); returns how many went.
    static size_t removeStaleTemporaries(const std::filesystem::path& path);
    // Creates the directory (and parents) owner-only when missing.
    static bool ensureDirectory(const std::filesystem::path& dir, std::string& error);
};

} // namespace platform
