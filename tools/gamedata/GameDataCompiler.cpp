/*
 * Turns a set of JSON game data sections into one compressed block and, separately, assembles the
 * packaged configuration. Loading from a directory parses one file per section name and hands the
 * parsed map to the section compiler. That validates each section alone, then the set together,
 * and only then builds the tree, encodes it as AMF3 and compresses it. Problems are gathered in a
 * list, and one error in any section is enough to leave the tree and the compressed bytes unset.
 */
#include "GameDataCompiler.h"

#include "platform/value/Amf3.h"
#include "platform/value/Json.h"
#include "platform/value/Zlib.h"

#include <fstream>
#include <sstream>

namespace tools {

using nlohmann::json;

namespace {

const char* const kConfigKeys[] = {"apiPath", "facebookPermissions", "facebookAppURL", "viralImageURL",
                                   "contactUsMail", "dataRev", "selectAllFriends"};

} // namespace

GameDataCompiler::Result GameDataCompiler::compileDirectory(const std::filesystem::path& dir) const
{
    std::map<std::string, json> sections;
    std::map<std::string, std::string> files;
    Result failed;
    for (const auto& name : GameDataValidator::sectionNames()) {
        std::filesystem::path p = dir / (name + ".json");
        files[name] = p.filename().string();
        std::ifstream in(p, std::ios::binary);
        if (!in) {
            failed.errors.push_back({p.filename().string(), "", "missing section file"});
            continue;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        try {
            sections[name] = json::parse(ss.str());
        } catch (const json::parse_error& e) {
            failed.errors.push_back({p.filename().string(), "", std::string("not JSON: ") + e.what()});
        }
    }
    // Validation is not reached with an unread section, as it would report the same gap a second
    // time as "missing section".
    if (!failed.errors.empty()) return failed;
    return compileSections(sections, files);
}

GameDataCompiler::Result GameDataCompiler::compileSections(const std::map<std::string, json>& sections,
                                                           const std::map<std::string, std::string>& files) const
{
    Result r;
    GameDataValidator validator;
    for (const auto& name : GameDataValidator::sectionNames()) {
        auto f = files.find(name);
        std::string file = f != files.end() ? f->second : name + ".json";
        auto it = sections.find(name);
        if (it == sections.end()) {
            r.errors.push_back({file, "", "missing section"});
            continue;
        }
        auto errs = validator.validate(name, it->second, file);
        r.errors.insert(r.errors.end(), errs.begin(), errs.end());
    }
    // This runs even after a section has failed its own check, so it has to cope with absent and
    // misshapen sections.
    auto across = validator.validateAcross(sections);
    r.errors.insert(r.errors.end(), across.begin(), across.end());
    if (!r.errors.empty()) return r;

    r.tree = platform::Value::object();
    // at() cannot throw here, because an absent section has already led to the return above.
    for (const auto& name : GameDataValidator::sectionNames()) r.tree.set(name, platform::jsonToValue(sections.at(name)));
    platform::Bytes amf = platform::encodeAmf3(r.tree);
    r.compressed = platform::zlibCompress(amf.data(), amf.size(), 9);
    return r;
}

json GameDataCompiler::makeConfig(const json& source, const std::string& apiPath, std::vector<ValidationError>& errors)
{
    const std::string file = "config.json";
    if (!source.is_object()) {
        errors.push_back({file, "", "must be an object"});
        return {};
    }
    json out = json::object();
    for (const char* k : kConfigKeys) {
        if (!source.contains(k)) errors.push_back({file, k, "missing key"});
        else out[k] = source[k];
    }
    for (auto& [k, v] : source.items())
        if (!out.contains(k)) errors.push_back({file, k, "not a key of the packaged configuration"});
    // The reads by key below need every key present. Errors already in the caller's list also end
    // the call here, so pass an empty one.
    if (!errors.empty()) return {};
    // Replacing before the type checks holds the given address to the same rules as the one in the
    // source.
    if (!apiPath.empty()) out["apiPath"] = apiPath;
    if (!out["dataRev"].is_number_integer()) errors.push_back({file, "dataRev", "must be an integer"});
    if (!out["selectAllFriends"].is_boolean()) errors.push_back({file, "selectAllFriends", "must be true or false"});
    for (const char* k : {"apiPath", "facebookPermissions", "facebookAppURL", "viralImageURL", "contactUsMail"})
        if (!out[k].is_string()) errors.push_back({file, k, "must be a text"});
    const std::string api = out["apiPath"].is_string() ? out["apiPath"].get<std::string>() : "";
    if (api.rfind("http://", 0) != 0 && api.rfind("https://", 0) != 0) errors.push_back({file, "apiPath", "must be an http or https address"});
    // The object is returned even when the checks above failed, so the caller must look at errors
    // first.
    return out;
}

} // namespace tools
