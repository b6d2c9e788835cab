#pragma once

#include "game/controller/Context.h"

#include <memory>

namespace game {

class DailyBonusModel;
class FriendsModel;
class UserModel;

// Fills the locator's registry: every manager, controller and model once, in a fixed order.
class InjectorMap {
public:
    static void map(Context& context, Context::Registry& registry);

private:
    static void mapCore(Context& context, Context::Registry& registry);
    static void mapModel(Context& context, Context::Registry& registry);
    static std::shared_ptr<DailyBonusModel> makeDailyBonusModel(UserModel& user, FriendsModel& friends);
    // Points the views' shared lookups at the managers and models just made.
    static void mapViews(Context& context, Context::Registry& registry);
};

} // namespace game
