/*
 * Turns raw tutorial rows into typed steps, bubbles, arrows and panels, refusing a malformed
 * record with a text that says what is wrong. TutorialStep::read drives the rest: it takes plain
 * fields through Fields and hands bubbles, arrow and panel to their own readers, whose errors it
 * repeats under the part's name. Bubbles and arrows may also be names, kept as text for later,
 * while a panel name is looked up during the read. A reader yields either a complete record or
 * none, so callers never meet a half-read one.
 */
#include "game/model/TutorialStep.h"

#include "platform/value/Json.h"

#include <cmath>

namespace game {

using platform::Value;

namespace {

// Reads the fields of one record, remembering the first one that is not what it should be.
class Fields {
public:
    // Keeps a reference to the record and a pointer to the error, so both must outlive this
    // object. A null error is allowed; ok() still tells whether the read failed.
    Fields(const Value& record, std::string* error) : record_(record), error_(error) {}

    bool ok() const { return ok_; }

    // A number; fallback when the key is missing.
    double number(const char* key, double fallback = 0) { return optionalNumber(key).value_or(fallback); }
    // A missing or null key is not an error and gives none; a wrong type, NaN or infinity fails
    // the whole record. This lets a caller tell an absent x from an x of 0.
    std::optional<double> optionalNumber(const char* key)
    {
        const Value v = record_.get(key);
        if (v.isNullish())
            return std::nullopt;
        if (!v.isNumber() || !std::isfinite(v.toNumber()))
            return fail(key, "a number"), std::nullopt;
        return v.toNumber();
    }
    std::string text(const char* key, std::string fallback = "")
    {
        const Value v = record_.get(key);
        if (v.isNullish())
            return fallback;
        if (!v.isString())
            return fail(key, "a text"), fallback;
        return v.asString();
    }
    bool flag(const char* key)
    {
        const Value v = record_.get(key);
        if (v.isNullish())
            return false;
        if (!v.isBool())
            return fail(key, "true or false"), false;
        return v.asBool();
    }
    // The inner Fields writes into its own text, which is dropped, so the error names the whole
    // point rather than its x or y. A coordinate left out counts as 0: {x: 5} reads as (5, 0).
    std::optional<platform::Point> point(const char* key)
    {
        const Value v = record_.get(key);
        if (v.isNullish())
            return std::nullopt;
        std::string why;
        Fields p(v, &why);
        const double x = p.number("x"), y = p.number("y");
        if (!v.isObject() || !p.ok())
            return fail(key, "a point {x, y}"), std::nullopt;
        return platform::Point{static_cast<float>(x), static_cast<float>(y)};
    }
    // The error of a part of the record, under the part's name.
    void failPart(const std::string& part, const std::string& why)
    {
        // Only the first failure is written; later ones, often consequences of it, leave the text
        // alone. Nested parts build a path, for example bubbles[1]: width is "a", not a number.
        if (ok_ && error_)
            *error_ = part + ": " + why;
        ok_ = false;
    }

private:
    const Value& record_;
    std::string* error_;
    bool ok_ = true;

    void fail(const char* key, const char* what)
    {
        // The offending value is printed as JSON, so a text "5" shows its quotes and is told apart
        // from the number 5.
        if (ok_ && error_)
            *error_ = std::string(key) + " is " + platform::toJson(record_.get(key)) + ", not " + what;
        ok_ = false;
    }
};

// A list of that many numbers, or none.
std::optional<std::vector<double>> numbers(const Value& list, size_t count)
{
    // The length must match exactly, so a list with extra entries is refused rather than cut
    // short.
    if (!list.isArray() || list.length() != count)
        return std::nullopt;
    std::vector<double> out;
    for (size_t i = 0; i < count; ++i) {
        const Value v = list.get(i);
        if (!v.isNumber() || !std::isfinite(v.toNumber()))
            return std::nullopt;
        out.push_back(v.toNumber());
    }
    return out;
}

// Does nothing for a null error, which the readers take by default.
void setError(std::string* error, std::string why)
{
    if (error)
        *error = std::move(why);
}

// A text is accepted as a name without checking that the layout has it; that shows only when the
// name is looked up. Anything else must read as a record, with the reason for a refusal coming
// from Record::read.
template <typename Record>
std::optional<TutorialSource<Record>> sourceOf(const Value& v, std::string* error)
{
    if (v.isString())
        return TutorialSource<Record>(v.asString());
    if (auto r = Record::read(v, error))
        return TutorialSource<Record>(std::move(*r));
    return std::nullopt;
}

} // namespace

bool TutorialBubble::isEllipse() const { return type == "ellipse"; }

platform::Rectangle TutorialBubble::rect() const
{
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(width), static_cast<float>(height)};
}

// The list form is shorthand for a rounded rectangle on the board: [2, 3, 4, 1] starts at column
// 2, row 3 and covers four columns and one row. A record gets no such defaults: without
// boardBubble its numbers are not cells, and without a type it is a plain rectangle.
std::optional<TutorialBubble> TutorialBubble::read(const Value& v, std::string* error)
{
    TutorialBubble b;
    if (v.isArray()) {
        const auto cells = numbers(v, 4);
        if (!cells) {
            setError(error, platform::toJson(v) + " is not [column, row, width, height]");
            return std::nullopt;
        }
        b.type = "roundRect";
        b.boardBubble = true;
        b.x = (*cells)[0], b.y = (*cells)[1], b.width = (*cells)[2], b.height = (*cells)[3];
        return b;
    }
    if (!v.isObject()) {
        setError(error, platform::toJson(v) + " is neither a bubble record, [column, row, width, height] nor a name");
        return std::nullopt;
    }
    Fields f(v, error);
    b.type = f.text("type");
    b.x = f.number("x"), b.y = f.number("y");
    b.width = f.number("width"), b.height = f.number("height");
    b.boardBubble = f.flag("boardBubble");
    b.rectRadius = f.number("rectRadius");
    b.follow = f.text("follow");
    b.padding = f.number("padding");
    // Checked once after all the fields, since a failed field returns its fallback and reading can
    // go on.
    if (!f.ok())
        return std::nullopt;
    return b;
}

// The list form gives a placed arrow. The record form needs a direction or both x and y; an x
// alone with no direction is refused, as there would be nowhere to put the arrow.
std::optional<TutorialArrowRecord> TutorialArrowRecord::read(const Value& v, std::string* error)
{
    TutorialArrowRecord a;
    if (v.isArray()) {
        const auto list = numbers(v, 3);
        if (!list) {
            setError(error, platform::toJson(v) + " is not [x, y, rotation]");
            return std::nullopt;
        }
        a.x = (*list)[0], a.y = (*list)[1], a.rotation = (*list)[2];
        return a;
    }
    if (!v.isObject()) {
        setError(error, platform::toJson(v) + " is neither an arrow record, [x, y, rotation] nor a name");
        return std::nullopt;
    }
    Fields f(v, error);
    a.direction = f.text("direction");
    a.offsets = f.point("offsets");
    a.x = f.optionalNumber("x");
    a.y = f.optionalNumber("y");
    a.rotation = f.number("rotation");
    if (!f.ok())
        return std::nullopt;
    if (a.direction.empty() && !a.placed()) {
        setError(error, platform::toJson(v) + " has neither a direction nor x and y");
        return std::nullopt;
    }
    return a;
}

// A 0 counts as not given, so a panel cannot ask for x = 0 when the defaults hold another x. For
// example, {x: 0, y: 40} with defaults {x: 15, y: 90} becomes {x: 15, y: 40}. Offsets are taken as
// a whole, and a given (0, 0) stays.
void TutorialPanelRecord::fillFrom(const TutorialPanelRecord& defaults)
{
    if (!x || *x == 0)
        x = defaults.x;
    if (!y || *y == 0)
        y = defaults.y;
    if (width == 0)
        width = defaults.width;
    if (height == 0)
        height = defaults.height;
    if (!offsets)
        offsets = defaults.offsets;
}

// In the list form all four numbers must be there, and a 0 marks a value to be filled in by
// fillFrom. In the record form any field may be left out, even all of them.
std::optional<TutorialPanelRecord> TutorialPanelRecord::read(const Value& v, std::string* error)
{
    TutorialPanelRecord p;
    if (v.isArray()) {
        const auto box = numbers(v, 4);
        if (!box) {
            setError(error, platform::toJson(v) + " is not [x, y, width, height]");
            return std::nullopt;
        }
        p.x = (*box)[0], p.y = (*box)[1], p.width = (*box)[2], p.height = (*box)[3];
        return p;
    }
    if (!v.isObject()) {
        setError(error, platform::toJson(v) + " is neither a panel record, [x, y, width, height] nor a layout name");
        return std::nullopt;
    }
    Fields f(v, error);
    p.x = f.optionalNumber("x");
    p.y = f.optionalNumber("y");
    p.width = f.number("width");
    p.height = f.number("height");
    p.offsets = f.point("offsets");
    if (!f.ok())
        return std::nullopt;
    return p;
}

bool TutorialStep::simpleClick() const { return type == "simpleClick"; }

// Reads id and trigger first and stops there if either is bad, because the lines after them index
// into the trigger list. Later parts check f.ok() before their work, so one bad part ends the
// reading of the others and its error is the one reported.
std::optional<TutorialStep> TutorialStep::read(const Value& row, const LayoutLookup& layout, std::string& error)
{
    if (!row.isObject()) {
        error = platform::toJson(row) + " is not a record";
        return std::nullopt;
    }
    TutorialStep s;
    Fields f(row, &error);
    s.id = f.text("id");
    if (f.ok() && s.id.empty())
        f.failPart("id", "missing");
    // The trigger is a list of one or two entries, the first a text. With one entry the value
    // becomes null, and that is what an event's value is later compared with.
    const Value trigger = row.get("trigger");
    if (f.ok() && (!trigger.isArray() || trigger.length() < 1 || trigger.length() > 2 || !trigger.get(size_t(0)).isString()))
        f.failPart("trigger", trigger.isNullish() ? "missing" : platform::toJson(trigger) + " is not [trigger, value]");
    if (!f.ok())
        return std::nullopt;
    s.trigger = trigger.get(size_t(0)).asString();
    s.triggerValue = trigger.length() > 1 ? trigger.get(size_t(1)) : Value::null();
    // A row without a type is a forcedClick; a type given but unknown fails the row instead of
    // falling back.
    s.type = f.text("type", "forcedClick");
    if (f.ok() && s.type != "simpleClick" && s.type != "forcedClick")
        f.failPart("type", "\"" + s.type + "\" is neither simpleClick nor forcedClick");
    s.text = "tutorial_" + s.id;

    // A list of bubbles, or else one bubble.
    const Value bubbles = row.get("bubbles");
    // A list in bubbles wins over bubble, and a lone bubble becomes a list of one, so a single
    // loop reads both. With neither, the step has no bubbles, which is valid.
    const Value list = bubbles.isArray() ? bubbles : row.get("bubble").isNullish() ? Value::array()
                                                                                    : Value::array({row.get("bubble")});
    if (!bubbles.isNullish() && !bubbles.isArray())
        f.failPart("bubbles", platform::toJson(bubbles) + " is not a list");
    for (size_t i = 0; f.ok() && i < list.length(); ++i) {
        std::string why;
        // The index goes into the error, counted from 0, so the second bad bubble of a long list
        // can be found.
        if (auto b = sourceOf<TutorialBubble>(list.get(i), &why))
            s.bubbles.push_back(std::move(*b));
        else
            f.failPart("bubbles[" + std::to_string(i) + "]", why);
    }
    s.bubblesOffset = f.point("bubblesOffset").value_or(platform::Point{0, 0});
    const double scale = f.number("bubblesScale", 1);
    // A scale of 0 would shrink every bubble to nothing, so it is read as 1, the same as a missing
    // one.
    s.bubblesScale = scale == 0 ? 1 : scale;
    s.bubbleOrigin = f.text("bubbleOrigin");
    const Value stick = row.get("stickToOppositeEdge");
    if (!stick.isNullish()) {
        // Both orientations must be given as true or false; a single flag for the two is refused.
        if (stick.isArray() && stick.length() == 2 && stick.get(size_t(0)).isBool() && stick.get(size_t(1)).isBool())
            s.stickToOppositeEdge = {stick.get(size_t(0)).asBool(), stick.get(size_t(1)).asBool()};
        else
            f.failPart("stickToOppositeEdge", platform::toJson(stick) + " is not [landscape, portrait]");
    }
    s.invisibleBubble = f.flag("invisibleBubble");
    s.skipButton = f.flag("skipButton");
    s.animation = f.text("animation");
    if (const Value arrow = row.get("arrow"); !arrow.isNullish() && f.ok()) {
        std::string why;
        if (auto a = sourceOf<TutorialArrowRecord>(arrow, &why))
            s.arrow = std::move(*a);
        else
            f.failPart("arrow", why);
    }
    if (const Value panel = row.get("panel"); !panel.isNullish() && f.ok()) {
        // A layout entry the layout lacks leaves the step without a panel of its own.
        const Value record = panel.isString() ? (layout ? layout(panel.asString()) : Value()) : panel;
        std::string why;
        if (!record.isNullish()) {
            if (auto p = TutorialPanelRecord::read(record, &why))
                s.panel = std::move(*p);
            else
                f.failPart("panel", why);
        }
    }
    // Last gate: the flags and texts read above may have failed without stopping the function.
    if (!f.ok())
        return std::nullopt;
    return s;
}

} // namespace game
