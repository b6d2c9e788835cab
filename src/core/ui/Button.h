#pragma once

#include "core/ui/DisplayValues.h"
#include "core/utils/TextStyle.h"
#include "platform/anim/Tween.h"
#include "platform/display/Image.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/display/TouchEvent.h"
#include "platform/value/Value.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Juggler;
}

namespace core {

class SoundsManager;
class Button;
using spButton = std::shared_ptr<Button>;

// The look of one state: container values reached by a tween, and a colour adjustment.
struct ButtonEffect {
    std::optional<DisplayValues> vars;
    double duration = 0;
    double brightness = 0;
    double saturation = 0;
};
using spButtonEffect = std::shared_ptr<const ButtonEffect>;

// Up, over, down and disabled, in that order.
struct ButtonEffects {
    spButtonEffect up, over, down, disabled;
};

// A label style as callers give it: a full style, a plain object over DEFAULT_STYLE, or none.
struct LabelStyle {
    LabelStyle() = default;
    LabelStyle(std::nullptr_t) {}
    LabelStyle(const TextStyle& s) : style(s) {}
    LabelStyle(const platform::Value& object);
    std::optional<TextStyle> style;
};

// The skinned button of every view: one skin per state, a label with a style per state, state
// effects on the inner container, a press sound, a 50 px cancel margin and a toggle mode.
class Button : public platform::Sprite {
public:
    static constexpr const char* UP_STATE = "upState";
    static constexpr const char* OVER_STATE = "overState";
    static constexpr const char* DOWN_STATE = "downState";
    static constexpr const char* DISABLED_STATE = "disabledState";
    static constexpr const char* SELECTED_UP_STATE = "selectedUpState";
    static constexpr const char* SELECTED_OVER_STATE = "selectedOverState";
    static constexpr const char* SELECTED_DOWN_STATE = "selectedDownState";
    static constexpr const char* SELECTED_DISABLED_STATE = "selectedDisabledState";

    // Types of the button's own events (plain, not bubbling).
    static constexpr const char* TRIGGERED = "triggered";
    static constexpr const char* CHANGE = "change";

    // The installed settings' sound player (UiSettings); null without one.
    static SoundsManager* DEFAULT_SOUNDS_MANAGER();
    // The installed settings' press sound, taken by each new button.
    static const std::string& DEFAULT_SOUND();
    static const platform::Value DEFAULT_STYLE;
    static const ButtonEffects DEFAULT_EFFECT;
    static constexpr float MAX_DRAG_DIST = 50;
    static constexpr float MIN_ONE_LINE_SCALE = 0.65f;

    using Action = std::function<void(const std::vector<platform::Value>&)>;
    using RawTouch = std::function<void(platform::TouchEvent&, Button&)>;
    // An effects argument: DEFAULT_EFFECT when empty.
    using Effects = std::optional<ButtonEffects>;

    explicit Button(platform::spTexture upSkin = nullptr, const std::string& label = "");
    ~Button() override;

    static spButton createButton(platform::spTexture upSkin, Action action = {}, const std::string& label = "",
                                 LabelStyle labelStyle = {}, Effects effects = std::nullopt);
    static spButton createToggleButton(platform::spTexture upSkin, platform::spTexture selectedUpSkin,
                                       Action action = {}, const std::string& label = "", LabelStyle labelStyle = {},
                                       const std::string& selectedLabel = "", LabelStyle selectedLabelStyle = {},
                                       Effects effects = std::nullopt);
    // Skins and styles up, over, down, disabled.
    static spButton createStatesButton(const std::array<platform::spTexture, 4>& skins, Action action = {},
                                       const std::string& label = "",
                                       std::optional<std::array<LabelStyle, 4>> labelStyles = std::nullopt);
    static platform::spImage addIcon(Button& button, platform::spTexture texture,
                                     const std::string& alignName = "alignLeft-alignMiddle",
                                     std::optional<platform::Point> offset = std::nullopt, float ratio = 0);

    // Skins by state.
    platform::spTexture skin(const std::string& state) const;
    void setSkin(const std::string& state, platform::spTexture texture);
    platform::spTexture upSkin() const { return skin(UP_STATE); }
    void setUpSkin(platform::spTexture t) { setSkin(UP_STATE, std::move(t)); }
    platform::spTexture overSkin() const { return skin(OVER_STATE); }
    void setOverSkin(platform::spTexture t) { setSkin(OVER_STATE, std::move(t)); }
    platform::spTexture downSkin() const { return skin(DOWN_STATE); }
    void setDownSkin(platform::spTexture t) { setSkin(DOWN_STATE, std::move(t)); }
    platform::spTexture disabledSkin() const { return skin(DISABLED_STATE); }
    void setDisabledSkin(platform::spTexture t) { setSkin(DISABLED_STATE, std::move(t)); }
    platform::spTexture selectedUpSkin() const { return skin(SELECTED_UP_STATE); }
    void setSelectedUpSkin(platform::spTexture t) { setSkin(SELECTED_UP_STATE, std::move(t)); }
    platform::spTexture selectedOverSkin() const { return skin(SELECTED_OVER_STATE); }
    void setSelectedOverSkin(platform::spTexture t) { setSkin(SELECTED_OVER_STATE, std::move(t)); }
    platform::spTexture selectedDownSkin() const { return skin(SELECTED_DOWN_STATE); }
    void setSelectedDownSkin(platform::spTexture t) { setSkin(SELECTED_DOWN_STATE, std::move(t)); }
    platform::spTexture selectedDisabledSkin() const { return skin(SELECTED_DISABLED_STATE); }
    void setSelectedDisabledSkin(platform::spTexture t) { setSkin(SELECTED_DISABLED_STATE, std::move(t)); }

    // Label styles by state; none allowed.
    std::optional<TextStyle> labelStyle(const std::string& state) const;
    void setLabelStyle(const std::string& state, LabelStyle style);
    std::optional<TextStyle> upLabelStyle() const { return labelStyle(UP_STATE); }
    void setUpLabelStyle(LabelStyle s) { setLabelStyle(UP_STATE, std::move(s)); }
    void setOverLabelStyle(LabelStyle s) { setLabelStyle(OVER_STATE, std::move(s)); }
    void setDownLabelStyle(LabelStyle s) { setLabelStyle(DOWN_STATE, std::move(s)); }
    void setDisabledLabelStyle(LabelStyle s) { setLabelStyle(DISABLED_STATE, std::move(s)); }
    void setSelectedUpLabelStyle(LabelStyle s) { setLabelStyle(SELECTED_UP_STATE, std::move(s)); }
    void setSelectedOverLabelStyle(LabelStyle s) { setLabelStyle(SELECTED_OVER_STATE, std::move(s)); }
    void setSelectedDownLabelStyle(LabelStyle s) { setLabelStyle(SELECTED_DOWN_STATE, std::move(s)); }
    void setSelectedDisabledLabelStyle(LabelStyle s) { setLabelStyle(SELECTED_DISABLED_STATE, std::move(s)); }

    // Effects of the four plain states; shown from the next change of state.
    spButtonEffect effect(const std::string& state) const;
    void setEffect(const std::string& state, spButtonEffect effect);
    void setUpEffect(spButtonEffect e) { setEffect(UP_STATE, std::move(e)); }
    void setOverEffect(spButtonEffect e) { setEffect(OVER_STATE, std::move(e)); }
    void setDownEffect(spButtonEffect e) { setEffect(DOWN_STATE, std::move(e)); }
    void setDisabledEffect(spButtonEffect e) { setEffect(DISABLED_STATE, std::move(e)); }

    const std::string& label() const { return label_; }
    void setLabel(const std::string& label);
    const std::string& selectedLabel() const { return selectedLabel_; }
    void setSelectedLabel(const std::string& label);
    const platform::spTextField& labelField() const { return labelField_; }
    // A button drawn wider or narrower than its skin's shape (scaleX / scaleY, from a layout box
    // of another aspect): the label counters it so its letters are not squeezed or stretched.
    void setLabelStretch(float stretch);
    const platform::spSprite& container() const { return container_; }
    // Empty until the first skin is set.
    const std::string& currentState() const { return currentState_; }

    Action action;
    std::vector<platform::Value> actionParams;
    RawTouch rawTouch;
    std::string sound;
    // DEFAULT_SOUNDS_MANAGER, looked up at each press, when null.
    SoundsManager* soundManager = nullptr;
    double volume = 1;
    platform::Value data;
    bool keepDownOnRollOut = false;

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isToggle() const { return toggle_; }
    void setToggle(bool toggle) { toggle_ = toggle; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);

    void resize(int width, int height, const platform::Rectangle& slice);
    void highlight(int times = 3);
    void dispose() override;

private:
    // The effects' and highlight's tweens; the installed settings' juggler at construction.
    platform::Juggler& juggler_;
    platform::spSprite container_;
    platform::spImage skinImage_;
    platform::spTextField labelField_;
    std::map<std::string, platform::spTexture> skins_;
    std::map<std::string, std::optional<TextStyle>> labelStyles_;
    std::map<std::string, spButtonEffect> effects_;
    std::string currentState_;
    std::string label_, selectedLabel_;
    bool enabled_ = true, toggle_ = false, selected_ = false;
    std::optional<platform::Rectangle> slice_;
    int sliceWidth_ = 0, sliceHeight_ = 0;
    double highlightValue_ = 0;
    float labelStretch_ = 1;
    platform::TweenPtr highlightTween_;

    void setState(const std::string& state = "");
    void showSkin(const std::string& state);
    void applyEffect(const std::string& state);
    void wantEffectCopies();
    void refreshLabel();
    void onTouch(platform::TouchEvent& e);
    void release();
    void playPressSound();
    bool isDown() const;
    void storeEffects(const Effects& effects);
};

} // namespace core
