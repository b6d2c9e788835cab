#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace core {

// Where an assets manager finds the game's own files and the limits of its loads. The program
// names the folder and hands it to the app's locator, which makes its manager with it, so two
// managers (two apps, two tests) each read their own folder.
struct AssetsSettings {
    // The installed asset folder: "/assets/x" (after the base ".") is root + "/x".
    std::string root = "assets";
    // A file over this fails without being read further.
    size_t maxFileBytes = 64u << 20;
    // How many pixels of the queued pictures one frame decodes (the loads running at once share
    // them).
    size_t pixelsPerFrame = 1u << 19;
    // A texture name that is not loaded gives the placeholder instead of none.
    bool allowMissingTextures = false;
    // Where the load lines go; LogUtil::debugLine when unset.
    std::function<void(const std::string&)> debugLog = nullptr;

    // The file under root of one of the game's own paths ("/assets/..." or "./assets/...", any "?"
    // part dropped); none for any other path and for one that climbs out with "..".
    std::optional<std::string> localFile(const std::string& path) const;
};

} // namespace core
