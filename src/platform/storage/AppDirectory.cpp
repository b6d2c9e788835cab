/*
 * Chooses the app's storage directory from the environment, asks for it to be created, and turns
 * arbitrary text into single file names. A variable that is set but empty counts as unset, so the
 * next choice applies.
 */
#include "platform/storage/AppDirectory.h"

#include "platform/storage/AtomicFile.h"

#include <cstdlib>

namespace platform {

std::filesystem::path AppDirectory::path()
{
    std::filesystem::path dir;
    if (const char* d = std::getenv("WORDGAME_APP_DIR"); d && *d) {
        dir = d;
    } else if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) {
        dir = std::filesystem::path(x) / "wordgame";
    } else if (const char* h = std::getenv("HOME"); h && *h) {
        dir = std::filesystem::path(h) / ".local" / "share" / "wordgame";
    } else {
        dir = std::filesystem::current_path() / ".wordgame";
    }
    std::string error;
    AtomicFile::ensureDirectory(dir, error);
    return dir;
}

std::string AppDirectory::escapeFileName(const std::string& name)
{
    static const char* hex = "0123456789ABCDEF";
    // A lone '%' cannot clash with another name's result, where '%' is always followed by two hex
    // digits.
    if (name.empty())
        return std::string(1, '%');
    std::string out;
    for (unsigned char c : name) {
        bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (keep) {
            out += static_cast<char>(c);
        } else {
            // High four bits first, then the low four: '.' is 0x2E, so "a.b" becomes "a%2Eb".
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

} // namespace platform
