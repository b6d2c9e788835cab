/*
 * Makes the images, texts and buttons that dialogs are built from. A part gets its look from a
 * texture or style, is added to the parent and is returned for further changes. The sized variants
 * call the plain ones first and then apply the whole layout entry. Since parts are appended, the
 * order of the calls sets what lies on top.
 */
#include "game/view/components/DialogParts.h"

#include "core/managers/LayoutManager.h"
#include "core/utils/DisplayUtil.h"

#include <cmath>

namespace game {

platform::spImage DialogParts::image(const ViewServices& s, platform::DisplayObjectContainer& parent,
                                     const std::string& textureName, const std::string& entry)
{
    auto img = std::make_shared<platform::Image>(s.texture(textureName));
    parent.addChild(img);
    core::LayoutManager::position(img.get(), platform::Value(entry));
    return img;
}

platform::spTextField DialogParts::text(platform::DisplayObjectContainer& parent, const std::string& style,
                                        const std::string& content)
{
    auto field = core::DisplayUtil::createTextFieldFromStyle(core::LayoutManager::askStyle(style));
    field->setText(content);
    parent.addChild(field);
    return field;
}

core::spButton DialogParts::button(const ViewServices& s, platform::DisplayObjectContainer& parent,
                                   const std::string& textureName, const std::string& entry,
                                   const std::string& labelKey, std::function<void()> action)
{
    // The label's style is optional: without an object under entry + ".label" the default style is
    // used.
    const platform::Value labelEntry = core::LayoutManager::ask(entry + ".label");
    // An empty action is allowed and makes the click do nothing; an empty labelKey gives a button
    // without text.
    auto b = core::Button::createButton(
        s.texture(textureName), [action = std::move(action)](const auto&) { if (action) action(); },
        labelKey.empty() ? std::string() : s.text(labelKey),
        labelEntry.isObject() ? core::LabelStyle(labelEntry) : core::LabelStyle());
    parent.addChild(b);
    core::LayoutManager::position(b.get(), platform::Value(entry));
    return b;
}

platform::spImage DialogParts::sizedImage(const ViewServices& s, platform::DisplayObjectContainer& parent,
                                          const std::string& textureName, const std::string& entry)
{
    auto img = image(s, parent, textureName, entry);
    core::LayoutManager::apply(img.get(), platform::Value(entry));
    return img;
}

core::spButton DialogParts::sizedButton(const ViewServices& s, platform::DisplayObjectContainer& parent,
                                        const std::string& textureName, const std::string& entry,
                                        const std::string& labelKey, std::function<void()> action)
{
    auto b = button(s, parent, textureName, entry, labelKey, std::move(action));
    core::LayoutManager::apply(b.get(), platform::Value(entry));
    // A box of another shape than the skin's stretches the skin, not the label's letters.
    const float sx = b->scaleX(), sy = b->scaleY();
    // Scales of 1.2 by 0.8 give a ratio of 1.5, which is passed on to the label. Differences up to
    // 2 % are ignored, and the test for positive scales comes first to keep the division valid.
    if (sx > 0 && sy > 0 && std::abs(sx / sy - 1) > 0.02f)
        b->setLabelStretch(sx / sy);
    return b;
}

// Anything but an array gives an empty list, so a missing entry needs no check by the caller.
std::vector<platform::Value> DialogParts::params(const platform::Value& list)
{
    std::vector<platform::Value> out;
    if (list.isArray())
        for (size_t i = 0; i < list.length(); ++i)
            out.push_back(list.get(i));
    return out;
}

float DialogParts::number(const std::string& key, float fallback)
{
    const platform::Value v = core::LayoutManager::ask(key);
    // The fallback is used for a missing key and also for a value of another type, such as a
    // number written as a string.
    return v.isNumber() ? static_cast<float>(v.toNumber()) : fallback;
}

} // namespace game
