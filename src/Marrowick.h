#pragma once

#include "game/GameBase.h"

// The app's entry: the device environment is registered before anything else runs.
class Marrowick : public game::GameBase {
public:
    explicit Marrowick(Host host);
};
