#pragma once

#include "platform/value/Value.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace core {

// Texts of every locale by key, and the current locale. "%n" in a text is a line break and
// "%0", "%1", ... take the arguments of getLang.
class LangManager {
public:
    using Bundle = std::unordered_map<std::string, std::string>;
    using Args = std::vector<platform::Value>;

    explicit LangManager(std::optional<std::string> locale = std::nullopt);

    // A list of {id, keys} entries, as the game data's LOCALES section holds them.
    void loadLangObjects(const platform::Value& entries);
    // Replaces the locale's bundle whole with the object's keys and texts. No id means the
    // current locale; without either nothing is loaded.
    void loadLangObject(const platform::Value& keys, std::optional<std::string> localeId = std::nullopt);

    // The text in the current locale with its marks filled; the key itself when there is none.
    std::string getLang(std::string_view key, const Args& args = {}) const;
    template <typename... A>
        requires(sizeof...(A) > 0 && (std::is_constructible_v<platform::Value, A> && ...))
    std::string getLang(std::string_view key, A&&... args) const
    {
        return getLang(key, Args{platform::Value(std::forward<A>(args))...});
    }
    std::string setKeywords(std::string_view text, const Args& args = {}) const;

    const std::optional<std::string>& locale() const { return locale_; }
    void setLocale(std::optional<std::string> locale) { locale_ = std::move(locale); }
    bool isLocaleSet() const { return locale_.has_value(); }

    // Reads a JSON file of key -> text as the bundle of the id (else of the current locale),
    // makes that the current locale and calls back. A missing or unreadable file loads nothing.
    void loadLangJSON(const std::string& path, std::optional<std::string> localeId = std::nullopt,
                      const std::function<void()>& onComplete = {});

    void setSupportedLocales(const platform::Value& list);
    const std::vector<std::string>& supportedLocales() const { return supported_; }
    void addPattern(std::string pattern, std::string replacement);
    void destroy();

    bool hasBundle(const std::string& localeId) const { return bundles_.count(localeId) != 0; }

private:
    std::unordered_map<std::string, Bundle> bundles_;
    std::optional<std::string> locale_;
    std::vector<std::string> supported_;
    std::map<std::string, std::string> patterns_;

    static std::string argumentText(const platform::Value& v);
};

} // namespace core
