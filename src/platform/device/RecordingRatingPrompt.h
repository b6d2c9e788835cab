#pragma once

#include "platform/device/RatingPrompt.h"

#include <string>
#include <vector>

namespace platform {

// The desktop has no app store: each request is recorded ("rate 123456789") for the simulator's
// log and for tests.
class RecordingRatingPrompt : public RatingPrompt {
public:
    explicit RecordingRatingPrompt(std::string appId) : appId_(std::move(appId)) {}

    void openRatingPage() override { log_.push_back("rate " + appId_); }

    const std::vector<std::string>& log() const { return log_; }

private:
    std::string appId_;
    std::vector<std::string> log_;
};

} // namespace platform
