#pragma once

#include "game/controller/Context.h"

namespace game {

class UserModel;

// Fills the locator's registry: every manager, controller and model once, in a fixed order.
class InjectorMap {
public:
    static void map(Context& context, Context::Registry& registry);

private:
    static void mapCore(Context& context, Context::Registry& registry);
    static void mapModel(Context& context, Context::Registry& registry);
    static void wireActivePlay(UserModel& user);
    // Points the views' shared lookups at the managers and models just made.
    static void mapViews(Context& context, Context::Registry& registry);
};

} // namespace game
