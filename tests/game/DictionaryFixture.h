#pragma once

#include "game/model/DictionaryModel.h"
#include "platform/value/Amf3.h"
#include "platform/value/Zlib.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace game::testing {

inline platform::Bytes dictionaryBytes(const std::string& words, const std::string& tutorial = "")
{
    platform::Value root = platform::Value::object();
    root.set("WORDS", words);
    root.set("TUTORIAL_WORDS", tutorial);
    return platform::zlibCompress(platform::encodeAmf3(root));
}

inline platform::Value row(const char* letter, double frequency, int points, int vowel)
{
    return platform::Value::array({letter, frequency, points, vowel});
}

// A small English-like alphabet and a Romanian one with its comma-below letters.
inline platform::Value fixtureAlphabets()
{
    platform::Value a = platform::Value::object();
    a.set("en", platform::Value::array({row("A", 8, 1, 1), row("C", 3, 3, 0), row("E", 12, 1, 1), row("O", 7.5, 2, 1),
                                        row("T", 9, 1, 0), row("S", 6, 1, 0), row("Z", 0.1, 10, 0)}));
    a.set("ro", platform::Value::array({row("A", 10, 1, 1), row("Ș", 2, 4, 0), row("Ă", 4, 2, 1), row("T", 6, 1, 0)}));
    return a;
}

// Answers loads when the test says so, so loads can overlap as they do over a network.
struct DeferredLoader {
    struct Pending {
        std::string path;
        std::function<void(platform::Bytes)> complete;
        std::function<void(const std::string&)> fail;
    };
    std::deque<Pending> pending;
    std::map<std::string, platform::Bytes> files;

    DictionaryModel::Loader loader()
    {
        return [this](const std::string& path, auto complete, auto fail) {
            pending.push_back({path, std::move(complete), std::move(fail)});
        };
    }
    // Answers the load at `index` with the file of its path (a failure when there is none).
    void answer(size_t index = 0)
    {
        Pending p = std::move(pending.at(index));
        pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(index));
        auto it = files.find(p.path);
        if (it == files.end())
            p.fail("not found");
        else
            p.complete(it->second);
    }
};

// Random draws from a fixed list, then 0.
struct ScriptedRandom {
    std::vector<double> values;
    size_t next = 0;
    std::function<double()> source()
    {
        return [this] { return next < values.size() ? values[next++] : 0.0; };
    }
};

} // namespace game::testing
