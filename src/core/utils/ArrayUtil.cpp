/*
 * Works on dynamic Values that may or may not hold an array, reading the elements through denseOf
 * and giving a neutral result for other types. Two kinds of equality serve the searches: the
 * strict one for containment, uniqueness and comparing arrays, the loose one for removal. The
 * maximum, minimum and average calls with no key or with a field name all turn into a key function
 * and share one loop per kind. Most calls build a new array, but removing elements changes the
 * caller's list.
 */
#include "core/utils/ArrayUtil.h"

namespace core {

using platform::Value;

namespace {

// The pointer refers to the list's own storage, so it must not be used after the list is changed
// or gone.
const std::vector<Value>* denseOf(const Value& list)
{
    return list.isArray() ? &list.arrayData().dense : nullptr;
}

// These kinds are compared by identity, not by content.
bool isContainer(const Value& v)
{
    return v.isArray() || v.isObject() || v.isBytes();
}

ArrayUtil::Key fieldKey(std::string_view field)
{
    // The name is copied into the function because a string_view does not own its text.
    return [name = std::string(field)](const Value& e) { return e.get(name); };
}

ArrayUtil::Key selfKey()
{
    return [](const Value& e) { return e; };
}

// Returns the element itself, not the key it was judged by, and undefined if none qualifies.
// Elements whose key is not a number are passed over, NaN loses each comparison, and on a tie the
// first one found stays.
template <class Better>
Value extremeOf(const Value& list, const ArrayUtil::Key& key, Better better, double start)
{
    const auto* d = denseOf(list);
    if (!d)
        return Value();
    Value best;
    double bestValue = start;
    for (const Value& e : *d) {
        const Value v = key(e);
        if (!v.isNumber())
            continue;
        if (better(v.toNumber(), bestValue)) {
            bestValue = v.toNumber();
            best = e;
        }
    }
    return best;
}

} // namespace

bool ArrayUtil::strictEquals(const Value& a, const Value& b)
{
    // Comparing as doubles makes NaN unequal even to itself, so createUniqueCopy keeps each NaN it
    // meets.
    if (a.isNumber() && b.isNumber())
        return a.toNumber() == b.toNumber();
    return a.identical(b);
}

bool ArrayUtil::looseEquals(const Value& a, const Value& b)
{
    // Null and undefined equal each other and nothing else; deciding this first keeps them from
    // being converted to a number and matching 0.
    if (a.isNullish() || b.isNullish())
        return a.isNullish() && b.isNullish();
    if (a.isNumber() && b.isNumber())
        return a.toNumber() == b.toNumber();
    if (isContainer(a) && isContainer(b))
        return a.identical(b);
    // Each recursive call swaps a bool for a number or a container for a string, so the recursion
    // ends after a few steps. True against 1 becomes 1 against 1 and matches.
    if (a.isBool())
        return looseEquals(Value(a.toNumber()), b);
    if (b.isBool())
        return looseEquals(a, Value(b.toNumber()));
    if (isContainer(a))
        return looseEquals(Value(a.toString()), b);
    if (isContainer(b))
        return looseEquals(a, Value(b.toString()));
    if (a.isString() && b.isString())
        return a.asString() == b.asString();
    return a.toNumber() == b.toNumber();
}

Value ArrayUtil::shuffle(const Value& list)
{
    Value copy = Value::array();
    if (const auto* d = denseOf(list)) {
        auto& items = copy.arrayData().dense;
        // The elements are copied before swapping, so the input keeps its order.
        items = *d;
        for (size_t i = 0; i < items.size(); ++i)
            std::swap(items[i], items[randomIndex(items.size())]);
    }
    return copy;
}

Value ArrayUtil::getRandomElement(const Value& list, bool remove)
{
    const auto* d = denseOf(list);
    if (!d || d->empty())
        return Value();
    // A const Value still gives access to a writable array, so with remove set the element
    // disappears from the caller's list.
    auto& items = list.arrayData().dense;
    const size_t i = randomIndex(items.size());
    // Copied out before the erase, which would destroy the slot it came from.
    Value e = items[i];
    if (remove)
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
    return e;
}

Value ArrayUtil::toArray(const Value& collection)
{
    Value out = Value::array();
    if (collection.isObject()) {
        for (const auto& [k, v] : collection.objectData().fields)
            out.push(v);
    } else if (collection.isArray()) {
        // Arrays are read here through their keys, not through the dense storage used elsewhere.
        for (const std::string& k : collection.keys())
            out.push(collection.get(k));
    }
    return out;
}

Value ArrayUtil::copyArray(const Value& list)
{
    const auto* d = denseOf(list);
    // A non-array gives null, unlike shuffle and createUniqueCopy, which give an empty array.
    return d ? Value::array(*d) : Value::null();
}

Value ArrayUtil::createUniqueCopy(const Value& list)
{
    Value out = Value::array();
    if (const auto* d = denseOf(list))
        for (const Value& e : *d)
            if (!arrayContainsValue(out, e))
                out.push(e);
    return out;
}

bool ArrayUtil::arraysAreEqual(const Value& a, const Value& b)
{
    const auto* da = denseOf(a);
    const auto* db = denseOf(b);
    if (!da || !db)
        return false;
    if (da->size() != db->size())
        return false;
    for (size_t i = 0; i < da->size(); ++i)
        if (!strictEquals((*da)[i], (*db)[i]))
            return false;
    return true;
}

bool ArrayUtil::arrayContainsValue(const Value& list, const Value& value)
{
    if (const auto* d = denseOf(list))
        for (const Value& e : *d)
            if (strictEquals(e, value))
                return true;
    return false;
}

void ArrayUtil::removeValueFromArray(const Value& list, const Value& value)
{
    if (!list.isArray())
        return;
    auto& items = list.arrayData().dense;
    // Going from the end keeps the indices still to be visited valid after an erase. All loose
    // matches go, so removing null also removes undefined.
    for (size_t i = items.size(); i-- > 0;)
        if (looseEquals(items[i], value))
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
}

Value ArrayUtil::getMaxElement(const Value& list) { return getMaxElement(list, selfKey()); }
Value ArrayUtil::getMaxElement(const Value& list, std::string_view field) { return getMaxElement(list, fieldKey(field)); }
Value ArrayUtil::getMaxElement(const Value& list, const Key& key)
{
    // The start is lowest() because min() is the smallest positive double, and a list of negatives
    // would then have no maximum.
    return extremeOf(list, key, std::greater<double>(), std::numeric_limits<double>::lowest());
}

Value ArrayUtil::getMinElement(const Value& list) { return getMinElement(list, selfKey()); }
Value ArrayUtil::getMinElement(const Value& list, std::string_view field) { return getMinElement(list, fieldKey(field)); }
Value ArrayUtil::getMinElement(const Value& list, const Key& key)
{
    return extremeOf(list, key, std::less<double>(), std::numeric_limits<double>::max());
}

double ArrayUtil::getAvgValue(const Value& list, bool roundResult) { return getAvgValue(list, selfKey(), roundResult); }
double ArrayUtil::getAvgValue(const Value& list, std::string_view field, bool roundResult)
{
    return getAvgValue(list, fieldKey(field), roundResult);
}
double ArrayUtil::getAvgValue(const Value& list, const Key& key, bool roundResult)
{
    const auto* d = denseOf(list);
    const size_t n = d ? d->size() : 0;
    double s = 0;
    if (d)
        for (const Value& e : *d) {
            const Value v = key(e);
            if (v.isNumber() && !std::isnan(v.toNumber()))
                s += v.toNumber();
        }
    // The divisor is the full length, including entries that added nothing to the sum. An empty
    // list or a non-array divides 0 by 0 and gives NaN.
    const double mean = s / static_cast<double>(n);
    // Halves go up, so 2.5 gives 3 and -2.5 gives -2.
    return roundResult ? std::floor(mean + 0.5) : mean;
}

} // namespace core
