#pragma once

#include "core/utils/Random.h"

#include <cstddef>
#include <utility>
#include <vector>

// Makes the random source give these draws in turn (repeating), and restores it afterwards.
class ScriptedRandom {
public:
    explicit ScriptedRandom(std::vector<double> draws) : draws_(std::move(draws))
    {
        core::Random::setSource([this] { return draws_[i_++ % draws_.size()]; });
    }
    ~ScriptedRandom() { core::Random::reset(); }
    ScriptedRandom(const ScriptedRandom&) = delete;
    ScriptedRandom& operator=(const ScriptedRandom&) = delete;

    size_t drawn() const { return i_; }

private:
    std::vector<double> draws_;
    size_t i_ = 0;
};
