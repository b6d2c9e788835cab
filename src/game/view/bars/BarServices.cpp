#include "game/view/bars/BarServices.h"

#include "platform/anim/Juggler.h"

namespace game {

BarServices& BarServices::shared()
{
    static BarServices services;
    return services;
}

platform::Juggler& BarServices::jug() const
{
    return juggler ? *juggler : platform::Juggler::main();
}

platform::spTexture BarServices::texture(const std::string& name) const
{
    return getTexture ? getTexture(name) : nullptr;
}

void BarServices::sound(const std::string& id) const
{
    if (playSound)
        playSound(id);
}

std::string BarServices::text(const std::string& key, const std::vector<platform::Value>& args) const
{
    return getLang ? getLang(key, args) : key;
}

int BarServices::level() const
{
    return currentLevel ? currentLevel() : 0;
}

} // namespace game
