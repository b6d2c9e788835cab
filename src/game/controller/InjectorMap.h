/*
 * Declares the single entry point that fills the registry, and the private steps behind it. All of
 * them are static and the class holds no state, so what they share travels through their arguments
 * and through Context.
 */
#pragma once

#include "game/controller/Context.h"
#include "game/model/ModelServices.h"

#include <memory>

namespace game {

class DailyBonusModel;
class FriendsModel;
class GameModel;
// A forward declaration is enough to declare a function returning this by value; the definition
// and its caller need the full struct.
struct FriendsServices;
class LivesModel;
class UserModel;

// Fills the locator's registry: every manager, controller and model once, in a fixed order.
class InjectorMap {
public:
    static void map(Context& context, Context::Registry& registry);

private:
    static void mapCore(Context& context, Context::Registry& registry);
    static void mapModel(Context& context, Context::Registry& registry);
    static std::shared_ptr<DailyBonusModel> makeDailyBonusModel(UserModel& user, FriendsModel& friends);
    static void wireActivePlay(UserModel& user);
    static FriendsServices friendsServices();
    static void mapHelpers(Context::Registry& registry, const ModelServices& services, UserModel* user,
                           LivesModel* lives);
    static void wireLevelEnd(GameModel& gameModel);
};

} // namespace game
