/*
 * Keeps one map of keys to texts for each locale and turns a key into finished text. Both the list
 * loader and the JSON file loader hand their objects to loadLangObject, which stores the bundle.
 * getLang then looks only in the current locale's bundle and sends what it finds through
 * setKeywords. Loading a list leaves the current locale as it was, while loading a file also
 * switches to that file's locale.
 */
#include "core/managers/LangManager.h"

#include "core/utils/StringUtil.h"

#include "platform/value/Json.h"

#include <fstream>
#include <sstream>

namespace core {

using platform::Value;

LangManager::LangManager(std::optional<std::string> locale) : locale_(std::move(locale)) {}

void LangManager::loadLangObjects(const Value& entries)
{
    if (!entries.isArray())
        return;
    for (size_t i = 0; i < entries.length(); ++i) {
        Value entry = entries.get(i);
        if (!entry.isObject())
            continue;
        Value id = entry.get("id");
        std::optional<std::string> localeId;
        // An entry without an id passes none on, so its keys go to the current locale. When two
        // entries name the same id, the later one replaces the earlier bundle and nothing is
        // merged.
        if (!id.isNullish())
            localeId = id.toString();
        loadLangObject(entry.get("keys"), localeId);
    }
}

void LangManager::loadLangObject(const Value& keys, std::optional<std::string> localeId)
{
    if (!keys.isObject())
        return;
    if (!localeId)
        localeId = locale_;
    if (!localeId)
        return;
    Bundle bundle;
    // A null text is stored as an empty string, which getLang treats like a missing one and
    // answers with the key.
    for (const auto& entry : keys.objectData().fields)
        bundle[entry.first] = entry.second.isNullish() ? std::string() : entry.second.toString();
    bundles_[*localeId] = std::move(bundle);
}

std::string LangManager::getLang(std::string_view key, const Args& args) const
{
    std::string text;
    if (locale_) {
        auto b = bundles_.find(*locale_);
        if (b != bundles_.end()) {
            auto t = b->second.find(std::string(key));
            if (t != b->second.end())
                text = t->second;
        }
    }
    // Marks are filled only in a text that was found; a key given back in its place keeps its "%"
    // signs. A text that patterns or arguments turn empty also gives the key.
    if (!text.empty())
        text = setKeywords(text, args);
    return text.empty() ? std::string(key) : text;
}

std::string LangManager::argumentText(const Value& v)
{
    if (v.isNullish())
        return "null";
    // Nested lists are flattened by the recursion: [1, null, [2, 3]] gives "1,,2,3". A null
    // outside a list is written as "null" instead.
    if (v.isArray()) {
        std::string out;
        for (size_t i = 0; i < v.length(); ++i) {
            if (i)
                out += ',';
            Value item = v.get(i);
            // As a list's text form: empty items stay empty.
            if (!item.isNullish())
                out += argumentText(item);
        }
        return out;
    }
    return v.toString();
}

std::string LangManager::setKeywords(std::string_view input, const Args& args) const
{
    std::string text(input);
    // Patterns run in the map's sorted order, each on the result of the one before. They come
    // ahead of "%n" and the arguments, so a replacement may itself hold those marks, while
    // argument text is never changed by a pattern.
    for (const auto& [pattern, replacement] : patterns_)
        text = StringUtil::replace(text, pattern, replacement);
    text = StringUtil::replace(text, "%n", "\n");
    if (args.empty())
        return text;

    // One pass over the text: at each "%" the highest argument number whose digits follow takes
    // the place, so %10 beats %1 when there are eleven arguments. Inserted text is never
    // searched again, so an argument holding "%0" stays as it is.
    std::vector<std::string> digits(args.size());
    for (size_t i = 0; i < args.size(); ++i)
        digits[i] = std::to_string(i);
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        size_t pct = text.find('%', pos);
        if (pct == std::string::npos) {
            out.append(text, pos, std::string::npos);
            break;
        }
        out.append(text, pos, pct - pos);
        std::string_view rest = std::string_view(text).substr(pct + 1);
        int match = -1;
        // With two arguments "%10" fits only argument 1, and the "0" stays behind it as plain
        // text.
        for (size_t i = args.size(); i-- > 0;) {
            if (rest.substr(0, digits[i].size()) == digits[i]) {
                match = static_cast<int>(i);
                break;
            }
        }
        // A "%" without a fitting number is kept and the search goes on right after it, so "50%
        // off" is unchanged and "%%0" gives "%" followed by argument 0.
        if (match < 0) {
            out += '%';
            pos = pct + 1;
        } else {
            out += argumentText(args[match]);
            pos = pct + 1 + digits[match].size();
        }
    }
    return out;
}

void LangManager::loadLangJSON(const std::string& path, std::optional<std::string> localeId,
                               const std::function<void()>& onComplete)
{
    if (!localeId)
        localeId = locale_;
    if (!localeId || path.empty())
        return;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return;
    std::stringstream ss;
    ss << in.rdbuf();
    Value doc;
    try {
        doc = platform::parseJson(ss.str());
    } catch (const std::exception&) {
        // Like the other early returns, this leaves the bundles and the current locale untouched
        // and does not run onComplete.
        return;
    }
    if (!doc.isObject())
        return;
    loadLangObject(doc, localeId);
    // The locale changes only once its bundle is stored, so onComplete can already call getLang
    // for the new texts.
    locale_ = localeId;
    if (onComplete)
        onComplete();
}

void LangManager::setSupportedLocales(const Value& list)
{
    if (!list.isArray())
        return;
    // Adds to the list already held, without looking for duplicates; entries that are not strings
    // are skipped.
    for (size_t i = 0; i < list.length(); ++i) {
        Value v = list.get(i);
        if (v.isString())
            supported_.push_back(v.asString());
    }
}

void LangManager::addPattern(std::string pattern, std::string replacement)
{
    // An empty pattern is dropped, since it marks no place in a text. Adding a known pattern again
    // overwrites its replacement.
    if (!pattern.empty())
        patterns_[std::move(pattern)] = std::move(replacement);
}

void LangManager::destroy()
{
    bundles_.clear();
    locale_.reset();
    supported_.clear();
    patterns_.clear();
}

} // namespace core
