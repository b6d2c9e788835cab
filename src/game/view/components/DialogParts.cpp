#include "game/view/components/DialogParts.h"

#include "core/managers/AssetsManager.h"
#include "core/managers/LayoutManager.h"
#include "core/utils/DisplayUtil.h"
#include "game/controller/Context.h"

#include <cmath>

namespace game {

platform::spImage DialogParts::placed(platform::DisplayObjectContainer& parent, platform::spTexture texture,
                                      const std::string& entry)
{
    auto img = std::make_shared<platform::Image>(std::move(texture));
    parent.addChild(img);
    core::LayoutManager::position(img.get(), platform::Value(entry));
    return img;
}

core::spButton DialogParts::placedButton(platform::DisplayObjectContainer& parent, platform::spTexture texture,
                                         const std::string& entry, const std::string& label,
                                         std::function<void()> action)
{
    const platform::Value labelEntry = core::LayoutManager::ask(entry + ".label");
    auto b = core::Button::createButton(
        std::move(texture), [action = std::move(action)](const auto&) { if (action) action(); }, label,
        labelEntry.isObject() ? core::LabelStyle(labelEntry) : core::LabelStyle());
    parent.addChild(b);
    core::LayoutManager::position(b.get(), platform::Value(entry));
    return b;
}

void DialogParts::size(platform::DisplayObject& part, const std::string& entry)
{
    core::LayoutManager::apply(&part, platform::Value(entry));
}

void DialogParts::size(core::Button& b, const std::string& entry)
{
    core::LayoutManager::apply(&b, platform::Value(entry));
    // A box of another shape than the skin's stretches the skin, not the label's letters.
    const float sx = b.scaleX(), sy = b.scaleY();
    if (sx > 0 && sy > 0 && std::abs(sx / sy - 1) > 0.02f)
        b.setLabelStretch(sx / sy);
}

platform::spImage DialogParts::image(const ViewServices& s, platform::DisplayObjectContainer& parent,
                                     const std::string& textureName, const std::string& entry)
{
    return placed(parent, s.texture(textureName), entry);
}

core::spButton DialogParts::button(const ViewServices& s, platform::DisplayObjectContainer& parent,
                                   const std::string& textureName, const std::string& entry,
                                   const std::string& labelKey, std::function<void()> action)
{
    return placedButton(parent, s.texture(textureName), entry, labelKey.empty() ? std::string() : s.text(labelKey),
                        std::move(action));
}

platform::spImage DialogParts::sizedImage(const ViewServices& s, platform::DisplayObjectContainer& parent,
                                          const std::string& textureName, const std::string& entry)
{
    auto img = image(s, parent, textureName, entry);
    size(*img, entry);
    return img;
}

core::spButton DialogParts::sizedButton(const ViewServices& s, platform::DisplayObjectContainer& parent,
                                        const std::string& textureName, const std::string& entry,
                                        const std::string& labelKey, std::function<void()> action)
{
    auto b = button(s, parent, textureName, entry, labelKey, std::move(action));
    size(*b, entry);
    return b;
}

platform::spTexture DialogParts::texture(const std::string& name)
{
    core::AssetsManager* assets = Context::assetsManager();
    return assets ? assets->getTexture(name) : nullptr;
}

platform::spImage DialogParts::image(platform::DisplayObjectContainer& parent, const std::string& textureName,
                                     const std::string& entry)
{
    return placed(parent, texture(textureName), entry);
}

core::spButton DialogParts::button(platform::DisplayObjectContainer& parent, const std::string& textureName,
                                   const std::string& entry, const std::string& labelKey,
                                   std::function<void()> action)
{
    return placedButton(parent, texture(textureName), entry,
                        labelKey.empty() ? std::string() : Context::getLang(labelKey), std::move(action));
}

platform::spImage DialogParts::sizedImage(platform::DisplayObjectContainer& parent, const std::string& textureName,
                                          const std::string& entry)
{
    auto img = image(parent, textureName, entry);
    size(*img, entry);
    return img;
}

core::spButton DialogParts::sizedButton(platform::DisplayObjectContainer& parent, const std::string& textureName,
                                        const std::string& entry, const std::string& labelKey, std::function<void()> action)
{
    auto b = button(parent, textureName, entry, labelKey, std::move(action));
    size(*b, entry);
    return b;
}

platform::spTextField DialogParts::text(platform::DisplayObjectContainer& parent, const std::string& style,
                                        const std::string& content)
{
    auto field = core::DisplayUtil::createTextFieldFromStyle(core::LayoutManager::askStyle(style));
    field->setText(content);
    parent.addChild(field);
    return field;
}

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
    return v.isNumber() ? static_cast<float>(v.toNumber()) : fallback;
}

} // namespace game
