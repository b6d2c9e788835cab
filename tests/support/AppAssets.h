#pragma once

// The packaged assets with a configuration that points at a test's dev server.

#include "support/DevServerProcess.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace testsupport {

// Written, as the packaged configuration is, with a trailing slash.
inline std::filesystem::path assetsFor(const std::string& apiPath)
{
    const std::filesystem::path built = std::filesystem::path(WORDGAME_BINARY_DIR) / "assets";
    const std::filesystem::path dir = makeTempDir("chainapp-");
    for (const auto& entry : std::filesystem::directory_iterator(built))
        if (entry.path().filename() != "config.json")
            std::filesystem::create_symlink(entry.path(), dir / entry.path().filename());
    std::ofstream(dir / "config.json") << "{\"apiPath\": \"" << apiPath << "/"
                                       << "\", \"dataRev\": 45, \"contactUsMail\": \"help@example.com\"}";
    return dir;
}

} // namespace testsupport
