#pragma once

#include "game/GameBase.h"

// The app's entry: it roots the app in the device environment.
class Marrowick : public game::GameBase {
public:
    explicit Marrowick(Host host);
};
