#pragma once

#include "GameDataValidator.h"

#include "platform/value/Value.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tools {

// Reads data/gamedata/<SECTION>.json, validates every section and builds the one object the
// game reads, in the section order the game hands them over.
class GameDataCompiler {
public:
    struct Result {
        std::vector<ValidationError> errors;
        platform::Value tree;
        platform::Bytes compressed;   // zlib(AMF3(tree)); empty when there are errors
    };

    Result compileDirectory(const std::filesystem::path& dir) const;
    Result compileSections(const std::map<std::string, nlohmann::json>& sections,
                           const std::map<std::string, std::string>& files = {}) const;

    // Reads the packaged configuration source, checks its keys and replaces apiPath when given.
    static nlohmann::json makeConfig(const nlohmann::json& source, const std::string& apiPath,
                                     std::vector<ValidationError>& errors);
};

} // namespace tools
