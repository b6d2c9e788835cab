#pragma once

#include "core/ui/Alert.h"
#include "game/view/ViewServices.h"
#include "game/events/ServerError.h"
#include "game/events/DialogCallback.h"
#include "platform/display/Image.h"

#include <functional>

namespace game {

// How every subsystem reports a failure: the text of a key and an OK button. A fatal error ends
// the app when it is closed; the request's function runs as soon as OK is pressed.
class ServerErrorAlert : public core::Alert, public DialogCallback {
public:
    explicit ServerErrorAlert(const ViewServices& services) : services_(services) {}
    // Its init object is a ServerError's.
    static constexpr const char* FATAL_ERROR = ServerError::FATAL_TYPE;
    static constexpr const char* SIMPLE_ERROR = ServerError::SIMPLE_TYPE;

    void close(std::function<void()> onClose = {}) override;
    bool isFatal() const;
    void dispose() override;

    const platform::spImage& boy() const { return boy_; }
    const platform::spImage& girl() const { return girl_; }
    const core::spButton& okButton() const { return okButton_; }
    const platform::spTextField& body() const { return txtBody; }

protected:
    void createChildren() override;

private:
    ViewServices services_;
    platform::spImage boy_, girl_;
    core::spButton okButton_;
    bool fatal_ = false;
    bool built_ = false;
};

} // namespace game
