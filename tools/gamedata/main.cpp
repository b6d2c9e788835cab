#include "GameDataCompiler.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

// gamedata data <dir> <out.bin>           compiles the sections into the packaged game data file
// gamedata config <src.json> <out.json> [apiPath]
namespace {

int report(const std::vector<tools::ValidationError>& errors)
{
    for (const auto& e : errors) std::cerr << "error: " << e.toString() << "\n";
    std::cerr << errors.size() << " error(s); nothing written\n";
    return 1;
}

bool writeFile(const std::filesystem::path& path, const void* data, size_t size)
{
    std::filesystem::create_directories(path.parent_path());
    std::filesystem::path tmp = path;
    tmp += ".tmp";
    {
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
        try {
            src = nlohmann::json::parse(ss.str());
        } catch (const std::exception& e) {
            std::cerr << "error: " << argv[2] << ": not JSON: " << e.what() << "\n";
            return 1;
        }
        std::vector<tools::ValidationError> errors;
        auto out = tools::GameDataCompiler::makeConfig(src, argc == 5 ? argv[4] : "", errors);
        if (!errors.empty()) return report(errors);
        std::string text = out.dump(2) + "\n";
        if (!writeFile(argv[3], text.data(), text.size())) return 1;
        return 0;
    }
    std::cerr << "usage: gamedata data <dir> <out.bin> | gamedata config <src.json> <out.json> [apiPath]\n";
    return 2;
}
