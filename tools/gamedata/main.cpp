/*
 * Turns the first argument into one of three modes, each of which reads its source whole, checks
 * it and only then writes, so a rejected source leaves an earlier output untouched. The data and
 * config modes gather ValidationErrors and pass them to report, while the anim mode signals a bad
 * file by exception. All three write through writeFile.
 */
#include "GameDataCompiler.h"

#include "platform/skeleton/SkeletonData.h"
#include "platform/value/Json.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

// gamedata data <dir> <out.bin>           compiles the sections into the packaged game data file
// gamedata config <src.json> <out.json> [apiPath]
// gamedata anim <src.json> <out.anim.json>  checks an animation file (one skeleton of our armature
//                                            format whose armature has the file's name) and copies it
namespace {

// Returns the exit code 1 so that main can end a mode with `return report(...)`.
int report(const std::vector<tools::ValidationError>& errors)
{
    for (const auto& e : errors) std::cerr << "error: " << e.toString() << "\n";
    std::cerr << errors.size() << " error(s); nothing written\n";
    return 1;
}

// Writes to a neighbour of the target first, so out.bin is built as out.bin.tmp and then renamed
// over it. Being in the same folder keeps the rename on one file system, and a half-written file
// never bears the final name.
bool writeFile(const std::filesystem::path& path, const void* data, size_t size)
{
    std::filesystem::create_directories(path.parent_path());
    std::filesystem::path tmp = path;
    tmp += ".tmp";
    {
        // The inner scope closes the stream, and so flushes it, before the rename below.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) return false;
    }
    std::filesystem::rename(tmp, path);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "data" && argc == 4) {
        auto r = tools::GameDataCompiler().compileDirectory(argv[2]);
        if (!r.errors.empty()) return report(r.errors);
        if (!writeFile(argv[3], r.compressed.data(), r.compressed.size())) {
            std::cerr << "error: cannot write " << argv[3] << "\n";
            return 1;
        }
        return 0;
    }
    if (mode == "config" && (argc == 4 || argc == 5)) {
        std::ifstream in(argv[2]);
        std::stringstream ss;
        ss << in.rdbuf();
        nlohmann::json src;
        // A source that cannot be opened leaves the text empty, which is no JSON either, so it
        // ends in this catch too.
        try {
            src = nlohmann::json::parse(ss.str());
        } catch (const std::exception& e) {
            std::cerr << "error: " << argv[2] << ": not JSON: " << e.what() << "\n";
            return 1;
        }
        std::vector<tools::ValidationError> errors;
        // Problems come back through errors; out is used only if that list stays empty.
        auto out = tools::GameDataCompiler::makeConfig(src, argc == 5 ? argv[4] : "", errors);
        if (!errors.empty()) return report(errors);
        std::string text = out.dump(2) + "\n";
        if (!writeFile(argv[3], text.data(), text.size())) return 1;
        return 0;
    }
    if (mode == "anim" && argc == 4) {
        std::ifstream in(argv[2]);
        std::stringstream ss;
        ss << in.rdbuf();
        // stem() drops only the last extension: hero.json gives "hero", but hero.anim.json gives
        // "hero.anim".
        const std::string name = std::filesystem::path(argv[2]).stem().string();
        try {
            const platform::Value skeleton = platform::parseJson(ss.str());
            // Called for its checks alone: nothing of the result is kept, and an exception from it
            // lands in the catch below.
            platform::SkeletonData::parse(skeleton);
            // One match among the armatures is enough; an empty list leaves this false and the
            // file is refused.
            bool named = false;
            const platform::Value armatures = skeleton.get("armatures");
            for (size_t i = 0; i < armatures.length(); ++i)
                named = named || armatures.get(i).get("name").toString() == name;
            if (skeleton.get("name").toString() != name || !named)
                throw std::runtime_error("the skeleton and one armature must be named \"" + name + "\"");
        } catch (const std::exception& e) {
            std::cerr << "error: " << argv[2] << ": " << e.what() << "\n";
            return 1;
        }
        // The text goes out as it was read, not rebuilt from the parsed value, so key order and
        // number formatting stay as authored.
        const std::string text = ss.str();
        return writeFile(argv[3], text.data(), text.size()) ? 0 : 1;
    }
    std::cerr << "usage: gamedata data <dir> <out.bin> | gamedata config <src.json> <out.json> [apiPath]"
                 " | gamedata anim <src.json> <out.anim.json>\n";
    // 2 marks a command line that fits no mode, apart from the 1 of a failed job.
    return 2;
}
