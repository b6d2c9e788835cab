#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

namespace tools {

struct ValidationError {
    std::string file;
    std::string row;     // row index, or the key of an object section; empty for the whole file
    std::string reason;

    std::string toString() const;
};

// Checks the authored game-data sections before they are compiled, so a malformed row is
// refused at build time with its file and row instead of being skipped by the game.
class GameDataValidator {
public:
    static const std::vector<std::string>& sectionNames();

    std::vector<ValidationError> validate(const std::string& section, const nlohmann::json& data,
                                          const std::string& file) const;

    // Checks between sections (letter groups against alphabets, tutorial bubbles against layout).
    std::vector<ValidationError> validateAcross(const std::map<std::string, nlohmann::json>& sections) const;

    static bool parsePosition(const nlohmann::json& v, double& x, double& y);
    // Returns the empty string for a good layout text, else the reason it is not.
    static std::string checkLayoutText(const std::string& text);
};

} // namespace tools
