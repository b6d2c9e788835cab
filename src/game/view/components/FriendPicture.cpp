/*
 * Shows a placeholder in a layout rectangle at once and leaves a remote photo to be loaded into
 * the same image later.
 */
#include "game/view/components/FriendPicture.h"

#include "core/managers/AssetsManager.h"
#include "core/managers/LayoutManager.h"
#include "core/utils/AlignUtil.h"

namespace game {

platform::spImage FriendPicture::make(const ViewServices& services, platform::DisplayObjectContainer& parent,
                                      const std::string& rectEntry, const std::string& address, bool load)
{
    auto picture = std::make_shared<platform::Image>(services.texture(PLACEHOLDER));
    parent.addChild(picture);
    // Without a layout entry the frame is 80 by 80 at the parent's origin.
    const platform::Rectangle rect = core::LayoutManager::askRectangle(rectEntry).value_or(platform::Rectangle{0, 0, 80, 80});
    // Every picture fills the frame, whatever its own size.
    picture->setX(rect.x);
    picture->setY(rect.y);
    picture->setWidth(rect.width);
    picture->setHeight(rect.height);
    core::AssetsManager* assets = services.assets;
    // An empty address, the placeholder's own name or a local one starts no load, so the
    // placeholder stays.
    if (load && assets && !address.empty() && address != PLACEHOLDER && core::AssetsManager::isRemote(address))
        assets->loadPhoto(address, picture);
    return picture;
}

} // namespace game
