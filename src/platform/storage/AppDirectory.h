#pragma once

#include <filesystem>
#include <string>

namespace platform {

// The app's private storage directory on the desktop: $WORDGAME_APP_DIR when set, else
// $XDG_DATA_HOME/wordgame, else ~/.local/share/wordgame. Created owner-only on first use.
class AppDirectory {
public:
    static std::filesystem::path path();
    // A text made safe as one file name: letters, digits, '-' and '_' stay, every other byte
    // becomes %XX, so no id can climb out of the directory or name a hidden file.
    static std::string escapeFileName(const std::string& name);
};

} // namespace platform
