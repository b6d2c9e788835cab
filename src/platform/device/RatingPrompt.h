#pragma once

namespace platform {

// The rate-this-app bridge: opens the store's rating page of the app.
class RatingPrompt {
public:
    virtual ~RatingPrompt() = default;
    virtual void openRatingPage() = 0;
};

} // namespace platform
