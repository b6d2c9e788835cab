/*
 * Turns loosely typed style objects into typed text settings and pushes those onto a text field.
 * Reading follows one pattern: a key that is present is converted and overwrites the field, an
 * absent key leaves the field alone, so objects can be layered by reading one after another. Glow
 * and shadow keys are read in a step of their own, which styles built from plain arguments share.
 * Writing a style back out uses the same key names, so the result can be read in again.
 */
#include "core/utils/TextStyle.h"

#include "platform/display/FontRegistry.h"
#include "platform/display/TextField.h"

#include <cmath>

namespace core {

using platform::Value;

namespace {

// A value that is present but empty stores the type's empty value.
bool isEmpty(const Value& v) { return v.isNullish() || (v.isString() && v.asString().empty()); }

// Null and empty text count as 0 before any conversion, and NaN becomes 0 too. A NaN strength
// would compare unequal to 0 and switch an effect on in applyStyle.
double toNumber(const Value& v)
{
    if (isEmpty(v))
        return 0;
    double d = v.toNumber();
    return std::isnan(d) ? 0 : d;
}
int32_t toInt(const Value& v) { return isEmpty(v) ? 0 : v.toInt32(); }
uint32_t toUint(const Value& v) { return isEmpty(v) ? 0 : v.toUint32(); }
bool toBool(const Value& v) { return !isEmpty(v) && v.toBoolean(); }
std::string toText(const Value& v) { return isEmpty(v) ? std::string() : v.toString(); }

// A non-object gives no point, so an explicit null in a style clears offsets taken from the
// defaults. A coordinate that is null or empty becomes 0.
std::optional<platform::Point> toPoint(const Value& v)
{
    if (!v.isObject())
        return std::nullopt;
    return platform::Point(static_cast<float>(toNumber(v.get("x"))), static_cast<float>(toNumber(v.get("y"))));
}

} // namespace

// The order decides who wins: defaults {size: 14, bold: true} with style {size: 20} end as size 20
// and bold true.
TextStyle::TextStyle(const Value& style, const Value& defaults)
{
    copyFrom(defaults);
    copyFrom(style);
}

// Expects an object and does not check it; both callers test isObject first.
void TextStyle::copyEffects(const Value& o)
{
    auto take = [&](const char* key, auto& field, auto conv) {
        if (o.has(key))
            field = conv(o.get(key));
    };
    take("glowColor", glowColor, toUint);
    take("glowAlpha", glowAlpha, toNumber);
    take("glowBlur", glowBlur, toNumber);
    take("glowStrength", glowStrength, toNumber);
    take("glowQuality", glowQuality, toInt);
    take("shadowAngle", shadowAngle, toInt);
    take("shadowDistance", shadowDistance, toNumber);
    take("shadowColor", shadowColor, toUint);
    take("shadowAlpha", shadowAlpha, toNumber);
    take("shadowBlur", shadowBlur, toNumber);
    take("shadowStrength", shadowStrength, toNumber);
    take("shadowQuality", shadowQuality, toInt);
}

void TextStyle::copyFrom(const Value& o)
{
    if (!o.isObject())
        return;
    // The key's presence decides, not its content: {size: null} stores 0, while an object without
    // the key keeps the current size, 12 if nothing has set it yet.
    auto take = [&](const char* key, auto& field, auto conv) {
        if (o.has(key))
            field = conv(o.get(key));
    };
    take("font", font, toText);
    take("size", size, toNumber);
    take("color", color, toUint);
    take("alpha", alpha, toNumber);
    take("bold", bold, toBool);
    take("italic", italic, toBool);
    take("underline", underline, toBool);
    take("hAlign", hAlign, toText);
    take("vAlign", vAlign, toText);
    take("kerning", kerning, toBool);
    take("letterSpacing", letterSpacing, toNumber);
    take("leading", leading, toNumber);
    take("autoScale", autoScale, toBool);
    take("border", border, toBool);
    take("x", x, toInt);
    take("y", y, toInt);
    take("width", width, toInt);
    take("height", height, toInt);
    take("offsets", offsets, toPoint);
    copyEffects(o);
}

void TextStyle::applyStyle(platform::TextField& field, const TextStyle& s)
{
    field.setFontName(s.font);
    field.setFontSize(static_cast<float>(s.size));
    field.setColor(s.color);
    field.setAlpha(static_cast<float>(s.alpha));
    field.setBold(s.bold);
    field.setItalic(s.italic);
    field.setUnderline(s.underline);
    // An empty alignment, which a null or empty key produces, leaves the field's own alignment
    // untouched.
    if (!s.hAlign.empty())
        field.setHAlign(s.hAlign);
    if (!s.vAlign.empty())
        field.setVAlign(s.vAlign);
    field.setKerning(s.kerning);
    field.setAutoScale(s.autoScale);
    field.setBorder(s.border);

    // Bitmap fonts take no effects, and a style without effects keeps the field's earlier ones.
    if (!platform::FontRegistry::isBitmapFont(s.font) && (s.glowStrength != 0 || s.shadowStrength != 0)) {
        std::vector<platform::TextFilter> filters;
        // A strength of 0 means the effect is off, whatever its colour, blur or alpha. Both
        // strengths start at 0, so a style has no effects until one is set.
        if (s.glowStrength != 0)
            filters.push_back(platform::TextFilter::glow(s.glowColor, static_cast<float>(s.glowAlpha),
                                                         static_cast<float>(s.glowBlur),
                                                         static_cast<float>(s.glowStrength), s.glowQuality));
        if (s.shadowStrength != 0)
            filters.push_back(platform::TextFilter::dropShadow(
                static_cast<float>(s.shadowDistance), static_cast<float>(s.shadowAngle), s.shadowColor,
                static_cast<float>(s.shadowAlpha), static_cast<float>(s.shadowBlur),
                static_cast<float>(s.shadowStrength), s.shadowQuality));
        field.setFilters(std::move(filters));
    }

    field.setX(static_cast<float>(s.x));
    field.setY(static_cast<float>(s.y));
    field.setWidth(static_cast<float>(s.width));
    field.setHeight(static_cast<float>(s.height));
    // The offsets are added to the position set just above, so applying the same style twice does
    // not shift the field twice: x 10 with offset 2.5 gives 12.5 both times.
    if (s.offsets) {
        field.setX(field.x() + s.offsets->x);
        field.setY(field.y() + s.offsets->y);
    }
}

// Starts from the field initialisers and overwrites what the arguments cover; vAlign, italic,
// underline, kerning, autoScale and border keep their initial values.
TextStyle TextStyle::createStyle(const std::string& font, double size, uint32_t color, const Value& effects,
                                 const std::string& hAlign, bool bold, std::optional<platform::Rectangle> box,
                                 std::optional<platform::Point> offsets, double alpha, double letterSpacing,
                                 double leading)
{
    TextStyle s;
    s.font = font;
    s.size = size;
    s.color = color;
    if (effects.isObject())
        s.copyEffects(effects);
    s.hAlign = hAlign;
    s.bold = bold;
    if (box) {
        // The casts cut fractions toward zero: a box x of 10.7 is stored as 10. Without a box,
        // position and size stay 0.
        s.x = static_cast<int32_t>(box->x);
        s.y = static_cast<int32_t>(box->y);
        s.width = static_cast<int32_t>(box->width);
        s.height = static_cast<int32_t>(box->height);
    }
    s.offsets = offsets;
    s.alpha = alpha;
    s.letterSpacing = letterSpacing;
    s.leading = leading;
    return s;
}

Value TextStyle::toObject() const
{
    Value o = Value::object();
    o.set("font", font);
    o.set("size", size);
    // Colours go out as double, which holds every 32-bit unsigned value exactly; a signed 32-bit
    // integer would turn 0xFF000000 negative.
    o.set("color", static_cast<double>(color));
    o.set("alpha", alpha);
    o.set("bold", bold);
    o.set("italic", italic);
    o.set("underline", underline);
    o.set("hAlign", hAlign);
    o.set("vAlign", vAlign);
    o.set("kerning", kerning);
    o.set("letterSpacing", letterSpacing);
    o.set("leading", leading);
    o.set("autoScale", autoScale);
    o.set("border", border);
    o.set("x", x);
    o.set("y", y);
    o.set("width", width);
    o.set("height", height);
    if (offsets) {
        Value p = Value::object();
        p.set("x", offsets->x);
        p.set("y", offsets->y);
        o.set("offsets", p);
    } else {
        // The key is written even without offsets; read back, null becomes no offsets again.
        o.set("offsets", Value::null());
    }
    o.set("glowColor", static_cast<double>(glowColor));
    o.set("glowAlpha", glowAlpha);
    o.set("glowBlur", glowBlur);
    o.set("glowStrength", glowStrength);
    o.set("glowQuality", glowQuality);
    o.set("shadowAngle", shadowAngle);
    o.set("shadowDistance", shadowDistance);
    o.set("shadowColor", static_cast<double>(shadowColor));
    o.set("shadowAlpha", shadowAlpha);
    o.set("shadowBlur", shadowBlur);
    o.set("shadowStrength", shadowStrength);
    o.set("shadowQuality", shadowQuality);
    return o;
}

} // namespace core
