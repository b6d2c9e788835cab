#pragma once

#include "core/ui/Button.h"
#include "game/view/ViewServices.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"
#include "platform/value/Value.h"

#include <functional>
#include <string>
#include <vector>

namespace game {

// What the dialogs are built from: the services' pictures and texts, layout entries.
struct DialogParts {
    // The image added to parent and placed by the layout entry.
    static platform::spImage image(const ViewServices& s, platform::DisplayObjectContainer& parent,
                                   const std::string& textureName, const std::string& entry);
    // A text field in the layout style, showing text.
    static platform::spTextField text(platform::DisplayObjectContainer& parent, const std::string& style,
                                      const std::string& text);
    // A button placed by its entry, labelled with the text of labelKey in the entry's label style.
    static core::spButton button(const ViewServices& s, platform::DisplayObjectContainer& parent,
                                 const std::string& textureName, const std::string& entry,
                                 const std::string& labelKey, std::function<void()> action);
    static std::vector<platform::Value> params(const platform::Value& list);
    // The same, with the entry's size and scale applied as well as its place.
    static platform::spImage sizedImage(const ViewServices& s, platform::DisplayObjectContainer& parent,
                                        const std::string& textureName, const std::string& entry);
    static core::spButton sizedButton(const ViewServices& s, platform::DisplayObjectContainer& parent,
                                      const std::string& textureName, const std::string& entry,
                                      const std::string& labelKey, std::function<void()> action);
    // A number of the layout, or the fallback where the entry has none.
    static float number(const std::string& key, float fallback);

};

} // namespace game
