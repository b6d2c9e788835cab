#pragma once

#include "core/utils/Random.h"
#include "platform/value/Value.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace core {

// Copying, shuffling and searching lists, and random picks. Each operation exists for plain lists
// (platform::Value, whose elements may be of any kind; a list is a shared handle, so changing it
// changes it for every holder) and, where the game's own code needs it, for std::vector.
class ArrayUtil {
public:
    // Gives an element's value: a function of the element, or the name of its field.
    using Key = std::function<platform::Value(const platform::Value&)>;

    // A copy in which each index in turn swaps with one drawn over the whole list. That is not
    // Fisher-Yates, so orders are not all equally likely; seeded replays depend on this sequence.
    static platform::Value shuffle(const platform::Value& list);
    // Undefined for a missing or empty list; with remove the element is also taken out.
    static platform::Value getRandomElement(const platform::Value& list, bool remove = false);
    // The values of a list or object in visiting order.
    static platform::Value toArray(const platform::Value& collection);
    // A new list of the same elements (not copied themselves); null when list is not a list.
    static platform::Value copyArray(const platform::Value& list);
    // The first occurrence of each value, compared as arrayContainsValue does.
    static platform::Value createUniqueCopy(const platform::Value& list);
    // Same length and identical elements index by index (no conversion between kinds).
    static bool arraysAreEqual(const platform::Value& a, const platform::Value& b);
    static bool arrayContainsValue(const platform::Value& list, const platform::Value& value);
    // Removes every element equal to value from the list itself. Unlike arrayContainsValue this
    // converts between numbers and text, so 1 and "1" are equal here.
    static void removeValueFromArray(const platform::Value& list, const platform::Value& value);

    // The element of greatest (smallest) numeric value, the first of equals; undefined when no
    // element has a number for its value.
    static platform::Value getMaxElement(const platform::Value& list);
    static platform::Value getMaxElement(const platform::Value& list, std::string_view field);
    static platform::Value getMaxElement(const platform::Value& list, const Key& key);
    static platform::Value getMinElement(const platform::Value& list);
    static platform::Value getMinElement(const platform::Value& list, std::string_view field);
    static platform::Value getMinElement(const platform::Value& list, const Key& key);
    // Sum of the numeric values over the whole length (elements without one still count); NaN for
    // an empty list. roundResult goes to the nearest whole number, halves up.
    static double getAvgValue(const platform::Value& list, bool roundResult = false);
    static double getAvgValue(const platform::Value& list, std::string_view field, bool roundResult = false);
    // Keeps a literal field name from converting to the bool of the first form.
    static double getAvgValue(const platform::Value& list, const char* field, bool roundResult = false)
    {
        return getAvgValue(list, std::string_view(field), roundResult);
    }
    static double getAvgValue(const platform::Value& list, const Key& key, bool roundResult = false);

    // Strict identity as arrayContainsValue uses it: numbers by value (1 and 1.0 alike, NaN never
    // equal), containers by identity, no conversion between kinds.
    static bool strictEquals(const platform::Value& a, const platform::Value& b);
    // The language's loose equality: numbers and their text, flags as numbers, null and undefined.
    static bool looseEquals(const platform::Value& a, const platform::Value& b);

    // A uniformly drawn index below n (n > 0).
    static size_t randomIndex(size_t n)
    {
        return std::min(static_cast<size_t>(Random::next() * static_cast<double>(n)), n - 1);
    }

    template <class T>
    static std::vector<T> shuffle(const std::vector<T>& list)
    {
        std::vector<T> copy = list;
        for (size_t i = 0; i < copy.size(); ++i)
            std::swap(copy[i], copy[randomIndex(copy.size())]);
        return copy;
    }
    template <class T>
    static std::optional<T> getRandomElement(std::vector<T>& list, bool remove = false)
    {
        if (list.empty())
            return std::nullopt;
        const size_t i = randomIndex(list.size());
        T e = list[i];
        if (remove)
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        return e;
    }
    template <class T>
    static std::optional<T> getRandomElement(const std::vector<T>& list)
    {
        if (list.empty())
            return std::nullopt;
        return list[randomIndex(list.size())];
    }
    template <class T>
    static std::vector<T> createUniqueCopy(const std::vector<T>& list)
    {
        std::vector<T> out;
        for (const T& e : list)
            if (!arrayContainsValue(out, e))
                out.push_back(e);
        return out;
    }
    template <class T, class U>
    static bool arrayContainsValue(const std::vector<T>& list, const U& value)
    {
        return std::find(list.begin(), list.end(), value) != list.end();
    }
    template <class T, class U>
    static void removeValueFromArray(std::vector<T>& list, const U& value)
    {
        list.erase(std::remove(list.begin(), list.end(), value), list.end());
    }
    // key(element) gives a number; elements whose number is NaN are passed over.
    template <class T, class F>
    static std::optional<T> getMaxElement(const std::vector<T>& list, F key)
    {
        return extreme(list, key, std::greater<double>(), std::numeric_limits<double>::lowest());
    }
    template <class T, class F>
    static std::optional<T> getMinElement(const std::vector<T>& list, F key)
    {
        return extreme(list, key, std::less<double>(), std::numeric_limits<double>::max());
    }
    template <class T, class F>
    static double getAvgValue(const std::vector<T>& list, F key, bool roundResult = false)
    {
        double s = 0;
        for (const T& e : list) {
            const double v = static_cast<double>(key(e));
            if (!std::isnan(v))
                s += v;
        }
        const double mean = s / static_cast<double>(list.size());
        return roundResult ? std::floor(mean + 0.5) : mean;
    }

private:
    template <class T, class F, class Better>
    static std::optional<T> extreme(const std::vector<T>& list, F& key, Better better, double start)
    {
        std::optional<T> best;
        double bestValue = start;
        for (const T& e : list) {
            const double v = static_cast<double>(key(e));
            if (better(v, bestValue)) {
                bestValue = v;
                best = e;
            }
        }
        return best;
    }
};

} // namespace core
