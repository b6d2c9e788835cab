#include "game/view/components/DialogParts.h"

#include "core/managers/AssetsManager.h"
#include "core/managers/LayoutManager.h"
#include "core/utils/DisplayUtil.h"
#include "game/controller/Context.h"

namespace game {

platform::spTexture DialogParts::texture(const std::string& name)
{
    core::AssetsManager* assets = Context::assetsManager();
    return assets ? assets->getTexture(name) : nullptr;
}

platform::spImage DialogParts::image(platform::DisplayObjectContainer& parent, const std::string& textureName,
                                     const std::string& entry)
{
    auto img = std::make_shared<platform::Image>(texture(textureName));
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

core::spButton DialogParts::button(platform::DisplayObjectContainer& parent, const std::string& textureName,
                                   const std::string& entry, const std::string& labelKey,
                                   std::function<void()> action)
{
    const platform::Value labelEntry = core::LayoutManager::ask(entry + ".label");
    auto b = core::Button::createButton(
        texture(textureName), [action = std::move(action)](const auto&) { if (action) action(); },
        labelKey.empty() ? std::string() : Context::getLang(labelKey),
        labelEntry.isObject() ? core::LabelStyle(labelEntry) : core::LabelStyle());
    parent.addChild(b);
    core::LayoutManager::position(b.get(), platform::Value(entry));
    return b;
}

platform::spImage DialogParts::sizedImage(platform::DisplayObjectContainer& parent, const std::string& textureName,
                                          const std::string& entry)
{
    auto img = image(parent, textureName, entry);
    core::LayoutManager::apply(img.get(), platform::Value(entry));
    return img;
}

core::spButton DialogParts::sizedButton(platform::DisplayObjectContainer& parent, const std::string& textureName,
                                        const std::string& entry, const std::string& labelKey, std::function<void()> action)
{
    auto b = button(parent, textureName, entry, labelKey, std::move(action));
    core::LayoutManager::apply(b.get(), platform::Value(entry));
    return b;
}

std::vector<platform::Value> DialogParts::params(const platform::Value& list)
{
    std::vector<platform::Value> out;
    if (list.isArray())
        for (size_t i = 0; i < list.length(); ++i)
            out.push_back(list.get(i));
    return out;
}

} // namespace game
