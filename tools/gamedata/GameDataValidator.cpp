/*
 * Checks the shape and values of each game data section, then the references between sections, and
 * returns the problems as a list. validate picks a check by section name; the check reports
 * through a Sink, which adds the file and the current row to each message, and a walk for reserved
 * "$" keys follows. Row loops give up on a row once its basic shape is wrong, since later reads
 * depend on that shape. validateAcross can be given sections that failed their own check, so it
 * tests shapes again before it follows a reference.
 */
#include "GameDataValidator.h"

#include <cmath>
#include <set>
#include <sstream>

namespace tools {

using nlohmann::json;

namespace {

// LOCALES may use only these ids, while ALPHABETS must contain all of them, so adding one here
// makes its alphabet mandatory at once. The limit of ten letters in checkLayoutText is a separate
// number and does not follow this list.
const std::vector<std::string> kLanguages = {"en", "de", "fr", "es", "it", "pt", "sv", "nl", "nb", "ro"};
// Shared by the mode column of LEVELS and the modes list of HELPERS, so a new mode becomes valid
// in both.
const std::set<std::string> kModes = {"score", "jelly", "time", "collect", "tasks", "words", "items", "boss"};
// A token that is not in this set is taken for fixed letters, so a new kind of cell has to be
// added here to be recognised as one.
const std::set<std::string> kLayoutTokens = {"-", ".", ">", "n", "e", "=", "|", "%", "+", "#", "r1", "r2",
                                             "i1", "i2", "dv", "dh", "a1", "a2", "vr", "vg", "vf", "q1",
                                             "gl", "bb", "fl", "j1", "j2"};
// Limits both the rows of a board and the cells of a row; the error texts spell the 9 out and must
// be changed with it.
constexpr size_t kMaxBoardSide = 9;

// Collects the errors of one file; row is set per row being checked.
struct Sink {
    // Both references belong to the running validate call, so a Sink must not be kept beyond it.
    const std::string& file;
    std::vector<ValidationError>& out;
    // Keeps its value until it is overwritten, so a check has to set it before reporting on the
    // next row. When empty, the message has no row part.
    std::string row;
    void fail(const std::string& reason) { out.push_back({file, row, reason}); }
};

// Accepts a float without a fraction as well: 3 and 3.0 pass, 3.5 does not. Texts and booleans
// give false, so callers can test a value of any type and read it as a number afterwards.
bool isInt(const json& v) { return v.is_number_integer() || (v.is_number_float() && std::floor(v.get<double>()) == v.get<double>()); }

// Counts the bytes that do not have the UTF-8 continuation form 10xxxxxx. "é" is stored as C3 A9,
// and only C3 is counted, giving 1. A separate combining accent counts as a character of its own.
size_t codePoints(const std::string& s)
{
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Keeps empty parts: "a,,b" gives "a", "" and "b", and an empty text gives one empty part. The
// result therefore has at least one element, and its size is the number of separators plus one.
std::vector<std::string> split(const std::string& s, char sep)
{
    std::vector<std::string> parts;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts.push_back(cur);
    return parts;
}

// Cuts every byte up to 32 from both ends, which covers spaces, tabs and line breaks. The cast to
// unsigned matters: with a signed char the bytes of a UTF-8 letter would be negative and be cut as
// well. A blank text gives an empty one.
std::string trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
    return s.substr(b, e - b);
}

// Reports at most one error per call, in the order missing, wrong type, too small. The presence
// test must come first, because reading an absent key of a const object is undefined. The message
// prints min as an int, so pass whole numbers.
void requireNumberKey(Sink& s, const json& obj, const std::string& key, bool integer, double min)
{
    if (!obj.contains(key)) {
        s.fail("missing \"" + key + "\"");
        return;
    }
    const json& v = obj[key];
    if (!v.is_number() || (integer && !isInt(v))) {
        s.fail("\"" + key + "\" must be " + (integer ? "an integer" : "a number"));
        return;
    }
    if (v.get<double>() < min) s.fail("\"" + key + "\" must be at least " + std::to_string(static_cast<int>(min)));
}

void checkLocales(Sink& s, const json& d)
{
    if (!d.is_array()) return s.fail("must be a list of {id, keys}");
    std::set<std::string> seen;
    for (size_t i = 0; i < d.size(); ++i) {
        s.row = std::to_string(i);
        const json& e = d[i];
        if (!e.is_object() || !e.contains("id") || !e["id"].is_string()) {
            s.fail("entry needs a text \"id\"");
            continue;
        }
        std::string id = e["id"];
        // Later messages then name the language as well as the index, as in "0 (en)".
        s.row += " (" + id + ")";
        // An unknown or repeated language does not end the entry; its texts are still checked, so
        // one run shows those errors too.
        if (std::find(kLanguages.begin(), kLanguages.end(), id) == kLanguages.end()) s.fail("unknown language \"" + id + "\"");
        if (!seen.insert(id).second) s.fail("language \"" + id + "\" listed twice");
        if (!e.contains("keys") || !e["keys"].is_object()) {
            s.fail("entry needs an object \"keys\"");
            continue;
        }
        for (auto& [k, v] : e["keys"].items())
            if (!v.is_string() || v.get<std::string>().empty()) s.fail("text of \"" + k + "\" must be a non-empty text");
    }
}

void checkAnimations(Sink& s, const json& d)
{
    if (!d.is_array()) return s.fail("must be a list of skeletons");
    std::set<std::string> seen;
    for (size_t i = 0; i < d.size(); ++i) {
        s.row = std::to_string(i);
        const json& e = d[i];
        // The tests are joined in this order so that the name is read as a text only once it is
        // known to be one. A skeleton without a usable name is skipped, including the test of its
        // armatures.
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || e["name"].get<std::string>().empty()) {
            s.fail("skeleton needs a text \"name\"");
            continue;
        }
        if (!seen.insert(e["name"].get<std::string>()).second) s.fail("skeleton name listed twice");
        if (!e.contains("armatures") || !e["armatures"].is_array()) s.fail("skeleton needs a list \"armatures\"");
    }
}

// Only requires that every view is an object. The names inside a view matter later, when
// validateAcross looks up the tutorial bubbles in two of them.
void checkLayout(Sink& s, const json& d)
{
    if (!d.is_object()) return s.fail("must be an object of views");
    for (auto& [k, v] : d.items()) {
        s.row = k;
        if (!v.is_object()) s.fail("a view's entry must be an object");
    }
}

void checkConfig(Sink& s, const json& d)
{
    if (!d.is_object()) return s.fail("must be an object");
    // These values may have a fraction, while those of the next group must be whole. Zero is
    // allowed in both.
    for (const char* k : {"ONLINE_USER_PING", "FREE_COINS_TIME", "FREE_COINS_IDLE_TIME", "COINS_VALUE", "FREE_LIFE_TIME",
                          "SEND_LIFE_COOLDOWN", "HINT_INTERVAL"}) {
        // There is no row index in this section, so the key itself serves as the row in the
        // message.
        s.row = k;
        requireNumberKey(s, d, k, false, 0);
    }
    for (const char* k : {"MERGE_GUEST_BONUS", "FREE_COINS_VALUE", "MAX_LIVES_SLOTS", "RATE_PANEL_BONUS", "MAX_GIFT_AMOUNT",
                          "MOVES_TO_BOMBS_MAX", "INVITE_PANEL_START", "INVITE_PANEL_LEVELS", "MAX_AUTO_PLAY_LEVEL"}) {
        s.row = k;
        requireNumberKey(s, d, k, true, 0);
    }
    s.row = "STAR_COINS";
    // The length test also protects the loop: entries are examined only when the value is a list
    // of exactly three.
    if (!d.contains("STAR_COINS") || !d["STAR_COINS"].is_array() || d["STAR_COINS"].size() != 3) s.fail("must be a list of three coin amounts");
    else for (auto& v : d["STAR_COINS"]) if (!isInt(v)) s.fail("entries must be integers");
    s.row = "RATE_PANEL_LEVELS";
    if (!d.contains("RATE_PANEL_LEVELS") || !d["RATE_PANEL_LEVELS"].is_array()) s.fail("must be a list of level numbers");
    else for (auto& v : d["RATE_PANEL_LEVELS"]) if (!isInt(v)) s.fail("entries must be integers");
    // The daily bonus is a switch of the build's settings ("dailyBonus"), never of the game data.
    s.row = "ENABLE_DAILY_BONUS";
    if (d.contains("ENABLE_DAILY_BONUS")) s.fail("is no game data key: the daily bonus is switched by the setting dailyBonus");
    s.row = "PROMO_LEVELS";
    if (!d.contains("PROMO_LEVELS") || !d["PROMO_LEVELS"].is_object()) {
        s.fail("must be an object {showFirstAfter, showAfterGames, showChance}");
    } else {
        const json& p = d["PROMO_LEVELS"];
        requireNumberKey(s, p, "showFirstAfter", true, 0);
        // The smallest value is 1 here, whereas showFirstAfter may be 0.
        requireNumberKey(s, p, "showAfterGames", true, 1);
        requireNumberKey(s, p, "showChance", false, 0);
        // requireNumberKey knows only a lower limit, so the upper one is tested here, with its own
        // type test before the value is read. A chance is a fraction: 0.25 passes and 25 is
        // refused.
        if (p.contains("showChance") && p["showChance"].is_number() && p["showChance"].get<double>() > 1) s.fail("\"showChance\" must be at most 1");
    }
}

// Leaves the row as checkLevels set it, so an error names the level and not the position of the
// task within its list.
void checkTasks(Sink& s, const json& tasks)
{
    if (!tasks.is_array()) return s.fail("\"tasks\" must be a list");
    for (auto& t : tasks) {
        if (!t.is_object() || !t.contains("taskType") || !t.contains("target") || !t.contains("amount")) {
            s.fail("a task needs taskType, target and amount");
            continue;
        }
        // A taskType that is not a text becomes empty and ends up in the unknown branch below,
        // which avoids a conversion that would throw.
        std::string type = t["taskType"].is_string() ? t["taskType"].get<std::string>() : "";
        if (type == "useLetter") {
            // Characters are counted, not bytes, so "ä" is accepted as one letter although it
            // takes two bytes.
            if (!t["target"].is_string() || codePoints(t["target"]) != 1) s.fail("a useLetter task's target must be one letter");
        } else if (type == "makeWord") {
            if (!t["target"].is_number() || (t["target"] != 4 && t["target"] != 5)) s.fail("a makeWord task's target must be 4 or 5");
        } else {
            s.fail("unknown taskType \"" + type + "\"");
        }
        // isInt has to come first: reading a text as a double would throw, and the short circuit
        // prevents that.
        if (!isInt(t["amount"]) || t["amount"].get<double>() < 1) s.fail("a task's amount must be a positive integer");
    }
}

// Works through each row column by column. Too few columns, a bad level number or parameters that
// are no object end the row, while other errors are noted and the checks go on, so one row can
// give several messages. Columns beyond the eighth are accepted.
void checkLevels(Sink& s, const json& d)
{
    if (!d.is_array()) return s.fail("must be a list of level rows");
    std::set<int> numbers;
    for (size_t i = 0; i < d.size(); ++i) {
        s.row = std::to_string(i);
        const json& r = d[i];
        if (!r.is_array() || r.size() < 8) {
            s.fail("a level row has 8 columns");
            continue;
        }
        if (!isInt(r[0]) || r[0].get<double>() < 1) {
            s.fail("column 0 (level number) must be a positive integer");
            continue;
        }
        int number = r[0].get<int>();
        s.row += " (level " + std::to_string(number) + ")";
        // A repeated number is reported on the later row, and that row is still checked in full.
        if (!numbers.insert(number).second) s.fail("level number listed twice");
        std::string mode = r[1].is_string() ? r[1].get<std::string>() : "";
        if (!kModes.count(mode)) s.fail("column 1: unknown mode \"" + mode + "\"");
        if (!r[2].is_array() || r[2].empty() || r[2].size() > 3) {
            s.fail("column 2 (stars) must be a list of one to three percentages");
        } else {
            // Starting from 0 makes the first percentage positive, and each following one must be
            // larger than the last: [30, 60, 100] passes, [30, 30] fails. The loop stops at the
            // first bad value, since prev would no longer be a sound basis for the rest.
            double prev = 0;
            for (auto& p : r[2]) {
                if (!p.is_number() || p.get<double>() <= prev || p.get<double>() > 100) {
                    s.fail("column 2: star percentages must rise within 0..100");
                    break;
                }
                prev = p.get<double>();
            }
        }
        if (!r[3].is_object()) {
            s.fail("column 3 (parameters) must be an object");
            // Columns 4, 6 and 7 of this row are not looked at until the parameters are an object.
            continue;
        }
        const json& p = r[3];
        // tasks and collect hold lists and are left out here; the branches for their modes check
        // them further down.
        for (auto& [k, v] : p.items())
            if (k != "tasks" && k != "collect" && !v.is_number()) s.fail("column 3: \"" + k + "\" must be a number");
        requireNumberKey(s, p, "score", true, 1);
        // Any mode other than "time" needs a number of moves, and that includes an unknown one, so
        // a misspelled mode can also lead to a complaint about "moves".
        if (mode == "time") requireNumberKey(s, p, "time", true, 1);
        else requireNumberKey(s, p, "moves", true, 1);
        if (mode == "tasks") {
            if (!p.contains("tasks")) s.fail("a tasks level needs \"tasks\"");
            else checkTasks(s, p["tasks"]);
        }
        if (mode == "collect") {
            if (!p.contains("collect") || !p["collect"].is_array() || p["collect"].empty()) {
                s.fail("a collect level needs a list \"collect\" of {id, qnt}");
            } else {
                for (auto& c : p["collect"])
                    if (!c.is_object() || !c.contains("id") || !c.contains("qnt") || !isInt(c["qnt"])) s.fail("\"collect\" entries are {id, qnt}");
            }
            // Stands outside the branch above, so a collect level with a faulty list is also told
            // about a missing maximum.
            requireNumberKey(s, p, "collectablesMax", true, 1);
        }
        if (mode == "items") requireNumberKey(s, p, "items", true, 1);
        if (mode == "boss") requireNumberKey(s, p, "bossHits", true, 1);
        if (!r[4].is_string()) {
            s.fail("column 4 (layout) must be a text");
        } else {
            // The helper returns a reason or an empty text. The two mode tests that follow search
            // the raw text, so they give their result even when the layout has been refused.
            std::string why = GameDataValidator::checkLayoutText(r[4]);
            if (!why.empty()) s.fail("column 4: " + why);
            const std::string& text = r[4].get_ref<const std::string&>();
            if (mode == "jelly" && text.find("j1") == std::string::npos && text.find("j2") == std::string::npos)
                s.fail("a jelly level needs ink (j1/j2) in its layout");
            if (mode == "boss" && text.find("gl") == std::string::npos) s.fail("a boss level needs a boss (gl) in its layout");
        }
        // Only the return value counts here; the parsed coordinates are not used.
        double x, y;
        if (!GameDataValidator::parsePosition(r[6], x, y)) s.fail("column 6 (map position) must be a text \"x,y\"");
        if (!isInt(r[7])) s.fail("column 7 (map number) must be an integer");
    }
}

// Rows need four columns, and the fifth, the map, is checked only when present. The locked levels
// must rise strictly from row to row, so two locks on one level are refused.
void checkLocks(Sink& s, const json& d)
{
    if (!d.is_array()) return s.fail("must be a list of lock rows");
    int prevLevel = 0;
    for (size_t i = 0; i < d.size(); ++i) {
        s.row = std::to_string(i);
        const json& r = d[i];
        if (!r.is_array() || r.size() < 4) {
            s.fail("a lock row is [lockNo, levelNo, value, \"x,y\", map]");
            continue;
        }
        // Not being an integer does not end the row; the level comparison below tests column 1
        // again for that reason.
        for (int c = 0; c < 3; ++c)
            if (!isInt(r[c])) s.fail("column " + std::to_string(c) + " must be an integer");
        double x, y;
        if (!GameDataValidator::parsePosition(r[3], x, y)) s.fail("column 3 (map position) must be a text \"x,y\"");
        if (r.size() > 4 && !isInt(r[4])) s.fail("column 4 (map) must be an integer");
        if (isInt(r[1])) {
            if (r[1].get<int>() <= prevLevel) s.fail("locks must close rising levels in row order");
            // Taken over even from a row that broke the order, so one misplaced row does not
            // condemn the rest: levels 20, 10, 15 give a single error, for the 10.
            prevLevel = r[1].get<int>();
        }
    }
}

void checkChests(Sink& s, const json& d)
{
    if (!d.is_array()) return s.fail("must be a list of chest rows");
    for (size_t i = 0; i < d.size(); ++i) {
        s.row = std::to_string(i);
        const json& r = d[i];
        if (!r.is_array() || r.size() < 4) {
            s.fail("a chest row is [chestNo, stars, {coins, cash}, \"x,y\", map]");
            continue;
        }
        if (!isInt(r[0]) || !isInt(r[1])) s.fail("columns 0 and 1 must be integers");
        // The reward may be an empty object. Each amount in it must be whole, whatever key it
        // stands under.
        if (!r[2].is_object()) s.fail("column 2 must be an object {coins, cash}");
        else for (auto& [k, v] : r[2].items()) if (!isInt(v)) s.fail("column 2: \"" + k + "\" must be an integer");
        double x, y;
        if (!GameDataValidator::parsePosition(r[3], x, y)) s.fail("column 3 (map position) must be a text \"x,y\"");
    }
}

void checkHelpers(Sink& s, const json& d)
{
    if (!d.is_array()) return s.fail("must be a list of booster rows");
    std::set<std::string> names;
    for (size_t i = 0; i < d.size(); ++i) {
        s.row = std::to_string(i);
        const json& r = d[i];
        if (!r.is_array() || r.size() < 9) {
            s.fail("a booster row has 9 columns [name, type, cost, currency, allowAsGift, minLevel, params, modes, unlockLevel]");
            continue;
        }
        // Without a name the row cannot be labelled or compared with the others, so its remaining
        // columns are skipped. The column checks after this one do not depend on each other and
        // are all carried out.
        if (!r[0].is_string() || r[0].get<std::string>().empty()) { s.fail("column 0 (name) must be a text"); continue; }
        s.row += " (" + r[0].get<std::string>() + ")";
        if (!names.insert(r[0]).second) s.fail("booster listed twice");
        if (!r[1].is_string()) s.fail("column 1 (type) must be a text");
        if (!isInt(r[2]) || r[2].get<double>() < 0) s.fail("column 2 (cost) must be a whole number");
        // Comparing the JSON value directly needs no type test: a number or null is simply unequal
        // to both texts and is reported.
        if (r[3] != "coins" && r[3] != "cash") s.fail("column 3 (currency) must be \"coins\" or \"cash\"");
        // Numbers are accepted besides true and false, so 0 and 1 can be used.
        if (!r[4].is_boolean() && !r[4].is_number()) s.fail("column 4 (allowAsGift) must be a truth value");
        if (!isInt(r[5])) s.fail("column 5 (minLevel) must be a whole number");
        if (!r[6].is_object()) s.fail("column 6 (params) must be an object");
        if (!r[7].is_array()) s.fail("column 7 (modes) must be a list");
        else for (auto& m : r[7]) if (!m.is_string() || !kModes.count(m.get<std::string>())) s.fail("column 7: unknown mode");
        if (!isInt(r[8])) s.fail("column 8 (unlockLevel) must be a whole number");
    }
}

void checkTutorials(Sink& s, const json& d)
{
    if (!d.is_array()) return s.fail("must be a list of tutorial steps");
    std::set<std::string> ids;
    for (size_t i = 0; i < d.size(); ++i) {
        s.row = std::to_string(i);
        const json& e = d[i];
        if (!e.is_object() || !e.contains("id") || !e["id"].is_string()) { s.fail("a step needs a text \"id\""); continue; }
        s.row += " (" + e["id"].get<std::string>() + ")";
        if (!ids.insert(e["id"]).second) s.fail("step id listed twice");
        // Each condition protects the next, so the first element is read only from a list of two.
        // The value may be of any type, because only some triggers take a level number;
        // validateAcross decides which.
        if (!e.contains("trigger") || !e["trigger"].is_array() || e["trigger"].size() != 2 || !e["trigger"][0].is_string())
            s.fail("\"trigger\" must be [name, value]");
        // A step may leave bubbles out. Whether the named bubbles exist is checked against LAYOUT
        // in validateAcross.
        if (e.contains("bubbles") && !e["bubbles"].is_array()) s.fail("\"bubbles\" must be a list");
    }
}

void checkDailyBonus(Sink& s, const json& d)
{
    if (!d.is_object()) return s.fail("must be an object {payTable, returnDays, friendBonus, spinCost}");
    s.row = "payTable";
    if (!d.contains("payTable") || !d["payTable"].is_array() || d["payTable"].empty()) {
        s.fail("must be a list of {prize, combination}");
    } else {
        std::set<int> prizes;
        for (auto& r : d["payTable"]) {
            // The row is tested completely before the prize is read, so a malformed row is left
            // out of the comparison of prizes.
            if (!r.is_object() || !r.contains("prize") || !isInt(r["prize"]) || !r.contains("combination") ||
                !r["combination"].is_array() || r["combination"].size() != 3) {
                s.fail("a row is {prize, combination of three symbols}");
                continue;
            }
            // Two rows with the prize 50 give one error, reported for the second, even when their
            // combinations differ.
            if (!prizes.insert(r["prize"].get<int>()).second) s.fail("prizes must differ from row to row");
        }
    }
    s.row = "returnDays";
    if (!d.contains("returnDays") || !d["returnDays"].is_array() || d["returnDays"].size() != 5) s.fail("must be a list of 5 coin amounts");
    // Clears the row, because the messages for the two keys below would otherwise be placed under
    // returnDays.
    s.row = "";
    requireNumberKey(s, d, "friendBonus", true, 0);
    requireNumberKey(s, d, "spinCost", true, 0);
}

void checkSounds(Sink& s, const json& d)
{
    if (!d.is_object()) return s.fail("must be an object {id: {volume, synch}}");
    for (auto& [k, v] : d.items()) {
        s.row = k;
        if (!v.is_object()) { s.fail("entry must be {volume, synch}"); continue; }
        // Both ends are allowed, so a volume of 0 is valid. A missing volume is an error and gets
        // no default.
        if (!v.contains("volume") || !v["volume"].is_number() || v["volume"].get<double>() < 0 || v["volume"].get<double>() > 1)
            s.fail("\"volume\" must be a number from 0 to 1");
        if (!v.contains("synch") || !v["synch"].is_boolean()) s.fail("\"synch\" must be true or false");
    }
}

void checkAlphabets(Sink& s, const json& d)
{
    if (!d.is_object()) return s.fail("must be an object {language: rows}");
    // The first pass finds languages that are missing, the second checks every alphabet that is
    // there, including one for a language outside the list.
    for (const auto& lang : kLanguages) {
        s.row = lang;
        if (!d.contains(lang)) s.fail("missing language");
    }
    for (auto& [lang, rows] : d.items()) {
        if (!rows.is_array() || rows.empty()) {
            s.row = lang;
            s.fail("must be a list of [letter, frequency, points, vowel]");
            continue;
        }
        std::set<std::string> letters;
        bool vowel = false;
        for (size_t i = 0; i < rows.size(); ++i) {
            // Combines the language and the index, as in "en 0", since an index alone would be
            // ambiguous across alphabets.
            s.row = lang + " " + std::to_string(i);
            const json& r = rows[i];
            if (!r.is_array() || r.size() != 4 || !r[0].is_string()) { s.fail("a row is [letter, frequency, points, vowel]"); continue; }
            if (codePoints(r[0]) != 1) s.fail("the letter must be one character");
            // Letters are compared byte for byte, so upper and lower case count as different.
            if (!letters.insert(r[0]).second) s.fail("letter listed twice");
            if (!r[1].is_number() || r[1].get<double>() <= 0 || r[1].get<double>() > 100) s.fail("frequency must be a percentage above 0");
            if (!isInt(r[2]) || r[2].get<double>() < 0) s.fail("points must be a whole number");
            // JSON true is not equal to the number 1, so the flag has to be written as a number.
            if (r[3] != 0 && r[3] != 1) s.fail("vowel flag must be 0 or 1");
            if (r[3] == 1) vowel = true;
        }
        s.row = lang;
        // Rows skipped for their shape do not count, so an alphabet whose only vowel row is
        // malformed gets this error as well.
        if (!vowel) s.fail("an alphabet needs a vowel");
    }
}

// Both lists are optional. Whether their letters belong to the alphabet needs a second section and
// is therefore left to validateAcross.
void checkSelectedLetters(Sink& s, const json& d)
{
    if (!d.is_object()) return s.fail("must be an object {language: {top5, bottom5}}");
    for (auto& [lang, e] : d.items()) {
        s.row = lang;
        if (!e.is_object()) { s.fail("entry must be {top5, bottom5}"); continue; }
        for (const char* k : {"top5", "bottom5"})
            if (e.contains(k) && !e[k].is_string()) s.fail(std::string("\"") + k + "\" must be a text");
    }
}

// Keys beginning with "$" are the JSON bridge's markers (undefined, dates, class names...), so an
// authored key like that would silently turn into something else.
void checkMarkerKeys(Sink& s, const json& v, const std::string& path)
{
    if (v.is_object()) {
        for (auto& [k, child] : v.items()) {
            if (!k.empty() && k[0] == '$') {
                s.row = path.empty() ? k : path;
                s.fail("key \"" + k + "\" begins with \"$\"");
            }
            checkMarkerKeys(s, child, path.empty() ? k : path + "." + k);
        }
    } else if (v.is_array()) {
        for (size_t i = 0; i < v.size(); ++i) checkMarkerKeys(s, v[i], path.empty() ? std::to_string(i) : path + "." + std::to_string(i));
    }
}

} // namespace

// Gives for example "LEVELS.json: row 3 (level 4): level number listed twice", or just file and
// reason when the error belongs to no row.
std::string ValidationError::toString() const
{
    std::string s = file;
    if (!row.empty()) s += ": row " + row;
    return s + ": " + reason;
}

// The compiler reads, checks and stores the sections in this order, so moving a name changes the
// order of the output. A name added here also needs a branch in validate, or its data is refused
// as an unknown section.
const std::vector<std::string>& GameDataValidator::sectionNames()
{
    static const std::vector<std::string> names = {"LOCALES", "ANIMATIONS", "LAYOUT",   "CONFIG",      "LEVELS",
                                                   "LOCKS",   "CHESTS",     "HELPERS",  "TUTORIALS",   "DAILY_BONUS",
                                                   "SOUNDS",  "ALPHABETS",  "SELECTED_LETTERS"};
    return names;
}

// Reads a text such as "120, 45.5" into x = 120 and y = 45.5, with blanks allowed around each
// number. On false the outputs are not to be used: x may already have been written when y turns
// out to be bad.
bool GameDataValidator::parsePosition(const json& v, double& x, double& y)
{
    if (!v.is_string()) return false;
    auto parts = split(v.get<std::string>(), ',');
    if (parts.size() != 2) return false;
    try {
        size_t a = 0, b = 0;
        std::string px = trim(parts[0]), py = trim(parts[1]);
        x = std::stod(px, &a);
        y = std::stod(py, &b);
        // stod stops at the first character it cannot use, so "12px" would pass as 12. Comparing
        // the characters consumed with the length refuses it. An empty part makes stod throw,
        // which ends in false below.
        return a == px.size() && b == py.size();
    } catch (const std::exception&) {
        return false;
    }
}

// Returns the first problem found, or an empty text for a valid layout. Commas separate rows,
// blanks separate cells and colons separate the tokens of one cell, so "n:j1 -,n n" is two rows of
// two cells, the first holding n and j1. The whole grid is built before any token is judged,
// because some tokens depend on the row below.
std::string GameDataValidator::checkLayoutText(const std::string& text)
{
    if (text.empty() || text == "null") return "the layout is empty";
    auto rows = split(text, ',');
    if (rows.size() > kMaxBoardSide) return "more than 9 rows";
    std::vector<std::vector<std::vector<std::string>>> grid;
    for (auto& row : rows) {
        auto cells = split(trim(row), ' ');
        if (cells.size() > kMaxBoardSide) return "a row of more than 9 cells";
        std::vector<std::vector<std::string>> line;
        // Two blanks in a row produce an empty cell. It is stored without tokens, since split
        // would return one empty token and the cell would then be refused below.
        for (auto& c : cells) line.push_back(c.empty() ? std::vector<std::string>{} : split(c, ':'));
        grid.push_back(line);
    }
    // True for a cell that exists and is not just "-". Rows may differ in length, so the column is
    // compared with that row's own size, and a neighbour outside the board simply gives false.
    auto has = [&](size_t r, size_t c) {
        return r < grid.size() && c < grid[r].size() && !grid[r][c].empty() &&
               !(grid[r][c].size() == 1 && grid[r][c][0] == "-");
    };
    bool playable = false;
    for (size_t r = 0; r < grid.size(); ++r) {
        for (size_t c = 0; c < grid[r].size(); ++c) {
            for (auto& tok : grid[r][c]) {
                // Comes from a stray colon, as in "n:" or "n::j1".
                if (tok.empty()) return "an empty token in row " + std::to_string(r);
                if (kLayoutTokens.count(tok)) {
                    if (tok != "-") playable = true;
                } else if (codePoints(tok) > 10) {
                    // The length is measured in characters, so ten accented letters are still
                    // within the limit.
                    return "fixed letters \"" + tok + "\" longer than the ten languages";
                }
                std::string where = " at row " + std::to_string(r) + ", column " + std::to_string(c);
                // The boss token marks the upper left cell of its block, so the cells to the
                // right, below and diagonally below must exist. In the last row or column this
                // fails.
                if (tok == "gl" && !(has(r, c + 1) && has(r + 1, c) && has(r + 1, c + 1)))
                    return "a boss needs a 2 x 2 block" + where;
                if (tok == "dv" && !has(r + 1, c)) return "a vertical double letter needs a cell below" + where;
                if (tok == "dh" && !has(r, c + 1)) return "a horizontal double letter needs a cell to its right" + where;
            }
        }
    }
    if (!playable) return "the layout has no cell";
    return {};
}

std::vector<ValidationError> GameDataValidator::validate(const std::string& section, const json& data,
                                                         const std::string& file) const
{
    std::vector<ValidationError> out;
    // The Sink writes straight into out, so whatever a check reports is in the returned list.
    Sink s{file, out, {}};
    if (section == "LOCALES") checkLocales(s, data);
    else if (section == "ANIMATIONS") checkAnimations(s, data);
    else if (section == "LAYOUT") checkLayout(s, data);
    else if (section == "CONFIG") checkConfig(s, data);
    else if (section == "LEVELS") checkLevels(s, data);
    else if (section == "LOCKS") checkLocks(s, data);
    else if (section == "CHESTS") checkChests(s, data);
    else if (section == "HELPERS") checkHelpers(s, data);
    else if (section == "TUTORIALS") checkTutorials(s, data);
    else if (section == "DAILY_BONUS") checkDailyBonus(s, data);
    else if (section == "SOUNDS") checkSounds(s, data);
    else if (section == "ALPHABETS") checkAlphabets(s, data);
    else if (section == "SELECTED_LETTERS") checkSelectedLetters(s, data);
    else s.fail("unknown section \"" + section + "\"");
    // Runs for every section, even an unknown or badly shaped one, and sets its own row before
    // reporting, so the row left over from the check does not matter.
    checkMarkerKeys(s, data, "");
    return out;
}

// Follows three kinds of reference: selected letters to alphabets, locks and tutorial triggers to
// levels, and tutorial bubbles to layout views. A comparison is skipped when one of its sections
// is absent, as the compiler reports that itself. File names in these errors are fixed, not taken
// from the caller.
std::vector<ValidationError> GameDataValidator::validateAcross(const std::map<std::string, json>& sections) const
{
    std::vector<ValidationError> out;
    auto find = [&](const char* n) -> const json* {
        auto it = sections.find(n);
        return it == sections.end() ? nullptr : &it->second;
    };
    const json* alpha = find("ALPHABETS");
    const json* sel = find("SELECTED_LETTERS");
    if (alpha && sel && alpha->is_object() && sel->is_object()) {
        for (auto& [lang, e] : sel->items()) {
            if (!alpha->contains(lang)) {
                out.push_back({"SELECTED_LETTERS.json", lang, "no alphabet for this language"});
                continue;
            }
            std::set<std::string> letters;
            // Malformed rows are passed over quietly, since checkAlphabets reports them.
            for (auto& r : (*alpha)[lang]) if (r.is_array() && !r.empty() && r[0].is_string()) letters.insert(r[0].get<std::string>());
            for (const char* k : {"top5", "bottom5"}) {
                if (!e.is_object() || !e.contains(k) || !e[k].is_string()) continue;
                const std::string& t = e[k].get_ref<const std::string&>();
                for (size_t i = 0; i < t.size();) {
                    size_t n = 1;
                    unsigned char c = t[i];
                    // The first byte of a UTF-8 character tells its length. In "aé", 'a' is below
                    // C0 and takes one byte, then C3 means two. substr stops at the end of the
                    // text, so a cut-off character is not read beyond it.
                    if (c >= 0xF0) n = 4; else if (c >= 0xE0) n = 3; else if (c >= 0xC0) n = 2;
                    std::string ch = t.substr(i, n);
                    if (!letters.count(ch)) out.push_back({"SELECTED_LETTERS.json", lang, std::string(k) + ": \"" + ch + "\" is not a letter of the alphabet"});
                    i += n;
                }
            }
        }
    }
    const json* levels = find("LEVELS");
    std::set<int> levelNumbers;
    if (levels && levels->is_array())
        for (auto& r : *levels)
            if (r.is_array() && !r.empty() && r[0].is_number_integer()) levelNumbers.insert(r[0].get<int>());
    const json* locks = find("LOCKS");
    // Without LEVELS the set of numbers is empty and every lock would look wrong, hence the test
    // for levels.
    if (locks && locks->is_array() && levels)
        for (size_t i = 0; i < locks->size(); ++i) {
            const json& r = (*locks)[i];
            if (r.is_array() && r.size() > 1 && r[1].is_number_integer() && !levelNumbers.count(r[1].get<int>()))
                out.push_back({"LOCKS.json", std::to_string(i), "level " + std::to_string(r[1].get<int>()) + " is not in LEVELS"});
        }
    const json* tut = find("TUTORIALS");
    // Triggers whose value is a level number.
    const std::set<std::string> levelTriggers = {"gameStarted", "stableBoard", "levelStartPanel"};
    if (tut && tut->is_array() && levels)
        for (size_t i = 0; i < tut->size(); ++i) {
            const json& e = (*tut)[i];
            if (!e.is_object() || !e.contains("trigger") || !e["trigger"].is_array() || e["trigger"].size() != 2) continue;
            const json& name = e["trigger"][0];
            const json& value = e["trigger"][1];
            // A trigger outside the set may carry any number, and a value that is not an integer
            // is not taken for a level.
            if (name.is_string() && levelTriggers.count(name.get<std::string>()) && value.is_number_integer() &&
                !levelNumbers.count(value.get<int>()))
                out.push_back({"TUTORIALS.json", std::to_string(i), "trigger level " + std::to_string(value.get<int>()) + " is not in LEVELS"});
        }
    const json* layout = find("LAYOUT");
    if (tut && layout && tut->is_array() && layout->is_object()) {
        for (size_t i = 0; i < tut->size(); ++i) {
            const json& e = (*tut)[i];
            if (!e.is_object() || !e.contains("bubbles") || !e["bubbles"].is_array()) continue;
            for (auto& b : e["bubbles"]) {
                if (!b.is_string()) continue;
                // A bubble has to be present in both views, and each view is tested separately, so
                // one unknown name can give two errors. The view's own presence is tested first,
                // because reading an absent key of a const object is undefined.
                for (const char* view : {"TutorialObjects", "TutorialObjects_Portrait"})
                    if (!layout->contains(view) || !(*layout)[view].contains(b.get<std::string>()))
                        out.push_back({"TUTORIALS.json", std::to_string(i), std::string("bubble \"") + b.get<std::string>() + "\" is not in " + view});
            }
        }
    }
    return out;
}

} // namespace tools
