/*
 * Shows a button whose skin, label style and effect are looked up by state name and drawn in one
 * inner container. Touches reach onTouch, which chooses a state for setState; that refreshes the
 * skin and, when the state really changes, the effect and label too. A state without a skin keeps
 * the last one shown, and one without a style or effect borrows the up state's. release turns a
 * finished press into the toggle change, the action and the events, checking for disposal in
 * between because handlers may dispose the button.
 */
#include "core/ui/Button.h"

#include "core/managers/SoundsManager.h"
#include "core/ui/UiSettings.h"
#include "core/utils/AlignUtil.h"
#include "platform/anim/Juggler.h"
#include "platform/display/Scale9Image.h"
#include "platform/display/Stage.h"

#include <algorithm>

namespace core {

using platform::Value;

namespace {

Value defaultStyle()
{
    Value o = Value::object();
    o.set("font", "Times New Roman");
    o.set("size", 14);
    o.set("color", 0);
    o.set("bold", true);
    return o;
}

spButtonEffect makeEffect(std::optional<DisplayValues> vars, double brightness)
{
    // Duration and saturation keep ButtonEffect's own defaults.
    auto e = std::make_shared<ButtonEffect>();
    e->vars = std::move(vars);
    e->brightness = brightness;
    return e;
}

// How a state's effect colours the button: a brightness, else a saturation.
platform::ColorEffect colorOf(const ButtonEffect& e)
{
    // Brightness wins when both are set: brightness 0.1 with saturation -1 gives {0.1, 0}.
    if (e.brightness != 0)
        return {static_cast<float>(e.brightness), 0};
    return {0, static_cast<float>(e.saturation)};
}

bool isState(const std::string& s)
{
    return s == Button::UP_STATE || s == Button::OVER_STATE || s == Button::DOWN_STATE ||
           s == Button::DISABLED_STATE || s == Button::SELECTED_UP_STATE || s == Button::SELECTED_OVER_STATE ||
           s == Button::SELECTED_DOWN_STATE || s == Button::SELECTED_DISABLED_STATE;
}

// The plain twin whose effect a selected state of a toggle button shows.
std::string plainTwin(const std::string& s)
{
    if (s == Button::SELECTED_UP_STATE)
        return Button::UP_STATE;
    if (s == Button::SELECTED_OVER_STATE)
        return Button::OVER_STATE;
    if (s == Button::SELECTED_DOWN_STATE)
        return Button::DOWN_STATE;
    if (s == Button::SELECTED_DISABLED_STATE)
        return Button::DISABLED_STATE;
    return s;
}

} // namespace

const Value Button::DEFAULT_STYLE = defaultStyle();

// The sets are listed as up, over, down, disabled. Up names every property the others change, so
// returning to it undoes them: down puts y at 1 and disabled puts alpha at 0.5, and up restores 0
// and 1. Over has no values, so it brightens without moving anything.
const ButtonEffects Button::DEFAULT_EFFECT{
    makeEffect(DisplayValues{{"x", 0}, {"y", 0}, {"scaleX", 1}, {"scaleY", 1}, {"alpha", 1}}, 0),
    makeEffect(std::nullopt, 0.1),
    makeEffect(DisplayValues{{"y", 1}}, 0.1),
    makeEffect(DisplayValues{{"alpha", 0.5}}, 0),
};

LabelStyle::LabelStyle(const Value& object)
{
    // A nullish object leaves the style unset, which createButton and createToggleButton take as
    // no style given.
    if (!object.isNullish())
        style = TextStyle(object, Button::DEFAULT_STYLE);
}

Button::Button(platform::spTexture upSkin, const std::string& label)
    : sound(DEFAULT_SOUND()), juggler_(UiSettings::current().tweens())
{
    container_ = std::make_shared<platform::Sprite>();
    addChild(container_);
    setUseHandCursor(true);
    // The up style is the fallback of refreshLabel, so it is filled in from the start.
    labelStyles_[UP_STATE] = TextStyle(Value(), DEFAULT_STYLE);
    label_ = label;
    on<platform::TouchEvent>(platform::DisplayEvents::TOUCH, this, [this](platform::TouchEvent& e) { onTouch(e); });
    // A button is often set up before it is on a stage, when wantEffectCopies does nothing, so the
    // request is repeated on arrival.
    addEventListener(platform::DisplayEvents::ADDED_TO_STAGE, [this](platform::Event&) { wantEffectCopies(); }, this);
    if (upSkin)
        setUpSkin(std::move(upSkin));
}

Button::~Button() = default;

void Button::storeEffects(const Effects& effects)
{
    // The effect objects are shared, not copied: buttons without their own set all point at those
    // of DEFAULT_EFFECT. Give one button a different look through setEffect with a new object, not
    // by changing a shared one.
    const ButtonEffects& e = effects ? *effects : DEFAULT_EFFECT;
    effects_[UP_STATE] = e.up;
    effects_[OVER_STATE] = e.over;
    effects_[DOWN_STATE] = e.down;
    effects_[DISABLED_STATE] = e.disabled;
    wantEffectCopies();
}

spButton Button::createButton(platform::spTexture upSkin, Action action, const std::string& label,
                              LabelStyle labelStyle, Effects effects)
{
    auto b = std::make_shared<Button>();
    // The skin goes in before the label, because refreshLabel takes the label's box from the skin
    // shown and falls back to 100 by 30 without one.
    if (upSkin)
        b->setUpSkin(std::move(upSkin));
    b->action = std::move(action);
    if (!label.empty())
        b->setLabel(label);
    if (labelStyle.style)
        b->setUpLabelStyle(std::move(labelStyle));
    b->storeEffects(effects);
    return b;
}

spButton Button::createToggleButton(platform::spTexture upSkin, platform::spTexture selectedUpSkin, Action action,
                                    const std::string& label, LabelStyle labelStyle, const std::string& selectedLabel,
                                    LabelStyle selectedLabelStyle, Effects effects)
{
    auto b = std::make_shared<Button>();
    if (upSkin)
        b->setUpSkin(std::move(upSkin));
    if (selectedUpSkin)
        b->setSelectedUpSkin(std::move(selectedUpSkin));
    b->action = std::move(action);
    b->setToggle(true);
    if (!label.empty())
        b->setLabel(label);
    if (labelStyle.style)
        b->setUpLabelStyle(std::move(labelStyle));
    if (!selectedLabel.empty())
        b->setSelectedLabel(selectedLabel);
    if (selectedLabelStyle.style)
        b->setSelectedUpLabelStyle(std::move(selectedLabelStyle));
    b->storeEffects(effects);
    return b;
}

spButton Button::createStatesButton(const std::array<platform::spTexture, 4>& skins, Action action,
                                    const std::string& label, std::optional<std::array<LabelStyle, 4>> labelStyles)
{
    static const char* states[4] = {UP_STATE, OVER_STATE, DOWN_STATE, DISABLED_STATE};
    auto b = std::make_shared<Button>();
    // A null skin leaves its state without an entry, so entering that state keeps the skin shown
    // before it.
    for (int i = 0; i < 4; ++i)
        if (skins[i])
            b->setSkin(states[i], skins[i]);
    b->action = std::move(action);
    if (!label.empty())
        b->setLabel(label);
    if (labelStyles)
        for (int i = 0; i < 4; ++i) {
            LabelStyle s = (*labelStyles)[i];
            // A missing style becomes the default style here; stored empty, it would make the
            // state borrow the up state's style instead.
            if (!s.style)
                s.style = TextStyle(Value(), DEFAULT_STYLE);
            b->setLabelStyle(states[i], std::move(s));
        }
    // No effects are stored, so the skins alone tell the states apart until setEffect is called.
    return b;
}

platform::spImage Button::addIcon(Button& button, platform::spTexture texture, const std::string& alignName,
                                  std::optional<platform::Point> offset, float ratio)
{
    auto icon = std::make_shared<platform::Image>(std::move(texture));
    auto* c = button.container().get();
    // Measured before the icon joins, so the icon does not enlarge the space it is fitted to. The
    // space is in the container's own coordinates, where the icon will live, and being in there
    // lets state effects move and colour it with the skin.
    const platform::Rectangle space = c->getBounds(c);
    if (ratio != 0)
        AlignUtil::fit(space, icon, false, ratio);
    if (alignName == AlignUtil::ALIGN_NONE) {
        if (offset)
            icon->setPosition(offset->x, offset->y);
    } else {
        AlignUtil::align(space, icon, alignName, offset);
    }
    c->addChild(icon);
    return icon;
}

platform::spTexture Button::skin(const std::string& state) const
{
    auto it = skins_.find(state);
    return it == skins_.end() ? nullptr : it->second;
}

void Button::setSkin(const std::string& state, platform::spTexture texture)
{
    skins_[state] = std::move(texture);
    // Called without a state, this refreshes the current one, so a texture set for the state on
    // show appears at once.
    setState();
}

std::optional<TextStyle> Button::labelStyle(const std::string& state) const
{
    // An absent entry and an empty stored style both come back as no style, and refreshLabel
    // treats them alike.
    auto it = labelStyles_.find(state);
    return it == labelStyles_.end() ? std::nullopt : it->second;
}

void Button::setLabelStyle(const std::string& state, LabelStyle style)
{
    labelStyles_[state] = std::move(style.style);
    refreshLabel();
}

spButtonEffect Button::effect(const std::string& state) const
{
    auto it = effects_.find(state);
    return it == effects_.end() ? nullptr : it->second;
}

void Button::setEffect(const std::string& state, spButtonEffect effect)
{
    // The look on screen does not change here: the effect applies the next time the button changes
    // into this state. A null effect makes the state use the up state's.
    effects_[state] = std::move(effect);
    wantEffectCopies();
}

void Button::setLabel(const std::string& label)
{
    label_ = label;
    refreshLabel();
}

void Button::setSelectedLabel(const std::string& label)
{
    selectedLabel_ = label;
    refreshLabel();
}

void Button::setState(const std::string& state)
{
    std::string s = state.empty() ? currentState_ : state;
    // An unknown name becomes the up state, so currentState_ holds one of the eight known names.
    if (!isState(s))
        s = UP_STATE;
    // Runs even when the state stays the same, since setSkin and resize rely on it to show a new
    // texture. The effect and label are skipped then, which also avoids restarting a tween.
    showSkin(s);
    if (s == currentState_)
        return;
    currentState_ = s;
    applyEffect(s);
    refreshLabel();
}

void Button::showSkin(const std::string& state)
{
    auto tex = skin(state);
    if (!tex)
        return; // keeps the skin shown last
    // Slicing needs the grid and positive size that resize stores; until then the skin is a plain
    // image.
    const bool sliced = slice_ && sliceWidth_ > 0 && sliceHeight_ > 0;
    if (!skinImage_) {
        if (sliced) {
            auto s9 = std::make_shared<platform::Scale9Image>(tex, *slice_);
            s9->setWidth(static_cast<float>(sliceWidth_));
            s9->setHeight(static_cast<float>(sliceHeight_));
            skinImage_ = s9;
        } else {
            skinImage_ = std::make_shared<platform::Image>(tex);
        }
        // Index 0 keeps the skin beneath the label and icons.
        container_->addChildAt(skinImage_, 0);
        return;
    }
    if (skinImage_->texture() == tex)
        return;
    skinImage_->setTexture(tex);
    wantEffectCopies();
    // The image object is reused between states. A sliced one is set back to the size given to
    // resize, whatever the new texture's size, while a plain one takes the size of its texture.
    if (auto* s9 = dynamic_cast<platform::Scale9Image*>(skinImage_.get())) {
        s9->setGrid(slice_ ? *slice_ : s9->grid());
        s9->setWidth(static_cast<float>(sliceWidth_));
        s9->setHeight(static_cast<float>(sliceHeight_));
    } else {
        skinImage_->readjustSize();
    }
}

void Button::applyEffect(const std::string& state)
{
    // On a toggle button the effect is looked up under the plain name, so one stored under a
    // selected state's name is not used.
    const std::string key = toggle_ ? plainTwin(state) : state;
    spButtonEffect e = effect(key);
    if (!e)
        e = effect(UP_STATE);
    if (!e)
        return;
    if (e->vars) {
        auto& juggler = juggler_;
        // Stops the previous state's tween, which would otherwise keep pulling the same properties
        // towards its own targets.
        juggler.removeTweens(container_.get());
        if (e->duration > 0) {
            auto t = juggler.tween(container_, e->duration);
            // Names that displayProperty does not know are skipped.
            for (const auto& [name, v] : *e->vars)
                if (auto p = displayProperty(*container_, name))
                    t->to(*p, v);
        } else {
            applyDisplayValues(*container_, *e->vars);
        }
    }
    // The colour is set at once, even when the values above are tweened. An effect with neither
    // brightness nor saturation gives {0, 0}, which clears the previous state's colour.
    container_->setColorEffect(colorOf(*e));
}

// The copies of the skin, label and icons that the state effects draw with are made in the
// stage's idle frames, so the frame of a press or of a greying makes no texture.
void Button::wantEffectCopies()
{
    platform::Stage* s = stage();
    if (!s || isDisposed())
        return;
    for (const auto& [state, e] : effects_)
        if (e)
            s->effectCopies().want(container_, colorOf(*e));
}

void Button::refreshLabel()
{
    if (label_.empty() || isDisposed())
        return;
    std::optional<TextStyle> style = labelStyle(currentState_);
    if (!style)
        style = labelStyle(UP_STATE);
    if (!labelField_) {
        labelField_ = std::make_shared<platform::TextField>(100, 30);
        labelField_->setTouchable(false);
        // Without a skin the index is -1, so the label goes in at 0; with the skin at 0 it goes in
        // at 1, above the skin and below icons added before it.
        const int skinIndex = skinImage_ ? container_->getChildIndex(skinImage_.get()) : -1;
        container_->addChildAt(labelField_, skinIndex + 1);
    }
    float boxWidth = 100;
    if (style) {
        // Works on a copy so that the stored style keeps its 0 and the box is measured again when
        // another skin is shown.
        TextStyle copy = *style;
        // A label covers the skin unless its style gives a box; without a skin, a small box.
        if (copy.width == 0)
            copy.width = skinImage_ ? static_cast<int32_t>(skinImage_->width()) : 100;
        if (copy.height == 0)
            copy.height = skinImage_ ? static_cast<int32_t>(skinImage_->height()) : 30;
        TextStyle::applyStyle(*labelField_, copy);
        boxWidth = static_cast<float>(copy.width);
        // A label that does not fit its button shrinks; it never breaks inside a word.
        labelField_->setAutoScale(true);
    } else {
        labelField_->setWidth(100);
        labelField_->setHeight(30);
        labelField_->setAutoScale(true);
    }
    // The same box on screen, its letters at the button's height scale both ways.
    labelField_->setScaleX(1 / labelStretch_);
    // With a stretch of 2 and a box of 100, scaleX is 0.5 and the width is set to 200.
    if (labelStretch_ != 1)
        labelField_->setWidth(boxWidth * labelStretch_);
    // One line while it shrinks no further than to MIN_ONE_LINE_SCALE of its size; a longer label
    // (a long word of another language) wraps instead of getting too small to read.
    labelField_->setWordWrap(false);
    labelField_->setText(label_);
    // Checked after the text is set, because the shrunken size depends on it. Wrapping was
    // switched off first, so a text that wrapped earlier does not influence the measurement.
    if (labelField_->effectiveFontSize() < MIN_ONE_LINE_SCALE * labelField_->fontSize())
        labelField_->setWordWrap(true);
}

void Button::setLabelStretch(float stretch)
{
    // Written as a negated test so that NaN is refused along with zero and negative values;
    // refreshLabel divides by this number.
    if (!(stretch > 0) || stretch == labelStretch_)
        return;
    labelStretch_ = stretch;
    refreshLabel();
}

bool Button::isDown() const { return currentState_ == DOWN_STATE || currentState_ == SELECTED_DOWN_STATE; }

SoundsManager* Button::DEFAULT_SOUNDS_MANAGER() { return UiSettings::current().sounds; }
const std::string& Button::DEFAULT_SOUND() { return UiSettings::current().buttonSound; }

void Button::playPressSound()
{
    if (isDisposed() || sound.empty())
        return;
    // The button's own manager comes before the installed one; with neither, the press is silent.
    if (SoundsManager* player = soundManager ? soundManager : DEFAULT_SOUNDS_MANAGER())
        player->playSound(sound, volume);
}

void Button::onTouch(platform::TouchEvent& e)
{
    auto keep = weak_from_this().lock(); // an action may drop the last holder of the button
    if (rawTouch) {
        // A copy is called because the handler may dispose the button, which clears rawTouch while
        // it is still running. The handler also runs for a disabled button, as enabled_ is tested
        // further down.
        auto raw = rawTouch;
        raw(e, *this);
    }
    if (isDisposed())
        return;
    const platform::Touch* t = e.getTouch(this);
    if (!enabled_)
        return;
    // An event without a touch on this button returns it to rest, and a press under way is dropped
    // without a click.
    if (!t) {
        setState(selected_ ? SELECTED_UP_STATE : UP_STATE);
        return;
    }
    const bool sel = toggle_ && selected_;
    switch (t->phase) {
    case platform::TouchPhase::Hover: {
        const char* to = sel ? SELECTED_OVER_STATE : OVER_STATE;
        if (currentState_ != to)
            setState(to);
        break;
    }
    case platform::TouchPhase::Began: {
        const char* to = sel ? SELECTED_DOWN_STATE : DOWN_STATE;
        // Besides saving work, this test keeps the sound to one per press.
        if (currentState_ != to) {
            setState(to);
            playPressSound();
        }
        break;
    }
    case platform::TouchPhase::Moved: {
        if (!isDown() || keepDownOnRollOut)
            break;
        const platform::Rectangle b = getBounds(nullptr);
        const float m = MAX_DRAG_DIST;
        // Dragging beyond the margin cancels the press. Moving back does not press it again, as
        // this case leaves early unless the button is down, so the end of that touch is no click.
        if (t->globalX < b.x - m || t->globalY < b.y - m || t->globalX > b.x + b.width + m ||
            t->globalY > b.y + b.height + m)
            setState(currentState_ == SELECTED_DOWN_STATE ? SELECTED_UP_STATE : UP_STATE);
        break;
    }
    case platform::TouchPhase::Ended:
        // Only a press that is still down counts as a click; a cancelled one ends without effect.
        if (isDown())
            release();
        break;
    default:
        break;
    }
}

void Button::release()
{
    if (toggle_) {
        const bool wasSelected = selected_;
        setState(wasSelected ? UP_STATE : SELECTED_UP_STATE);
        // Flipped before CHANGE goes out, so listeners read the new value. The order of a click is
        // state, CHANGE, action, TRIGGERED, and disposal on the way stops the remaining steps.
        selected_ = !wasSelected;
        dispatchEventWith(CHANGE);
    } else {
        setState(UP_STATE);
    }
    if (isDisposed())
        return;
    if (action) {
        auto act = action; // the action may dispose this button and drop its own copy
        act(actionParams);
    }
    if (!isDisposed())
        dispatchEventWith(TRIGGERED);
}

void Button::setEnabled(bool enabled)
{
    // Either value leaves the down state, so calling this during a press cancels the click, even
    // when the button was enabled already.
    enabled_ = enabled;
    setUseHandCursor(enabled);
    if (enabled)
        setState(selected_ ? SELECTED_UP_STATE : UP_STATE);
    else
        setState(selected_ ? SELECTED_DISABLED_STATE : DISABLED_STATE);
}

void Button::setSelected(bool selected)
{
    // Ignored on a plain button. Setting the present value raises no CHANGE, so a listener that
    // sets it again does not loop.
    if (!toggle_ || selected == selected_)
        return;
    selected_ = selected;
    setState(selected ? SELECTED_UP_STATE : UP_STATE);
    dispatchEventWith(CHANGE);
}

void Button::resize(int width, int height, const platform::Rectangle& slice)
{
    slice_ = slice;
    sliceWidth_ = width;
    sliceHeight_ = height;
    // Whether a skin is sliced is decided when its image is made, so the old image is dropped and
    // showSkin builds a new one with the grid.
    if (skinImage_) {
        skinImage_->removeFromParent(true);
        skinImage_.reset();
    }
    setState();
    // setState skips the label while the state is unchanged, so it is fitted to the new size here.
    refreshLabel();
    // The new skin entered at index 0, so the label belongs at 1, still below the icons.
    if (labelField_ && skinImage_)
        container_->setChildIndex(labelField_.get(), container_->getChildIndex(skinImage_.get()) + 1);
}

void Button::highlight(int times)
{
    if (isDisposed())
        return;
    // A highlight started during another replaces it and begins from 0 again, so the two do not
    // write the same value.
    if (highlightTween_)
        highlightTween_->kill();
    highlightValue_ = 0;
    auto& juggler = juggler_;
    highlightTween_ = juggler.tween(highlightValue_, 0.2);
    highlightTween_->setOwner(static_cast<const platform::DisplayObject*>(this));
    // One flash is a run up to 0.2 and a run back, hence twice the count: 3 flashes make 6 runs of
    // 0.2 seconds. The count is kept at 1 or more.
    highlightTween_->to(platform::property(highlightValue_), 0.2)
        .setRepeatCount(std::max(1, 2 * times))
        .setYoyo(true)
        .onUpdate([this] {
            // Other states keep their own colour; the value runs on unseen and shows again if the
            // button returns to up in time.
            if (currentState_ != UP_STATE)
                return;
            container_->setColorEffect({static_cast<float>(highlightValue_), 0});
        });
}

void Button::dispose()
{
    if (isDisposed())
        return;
    // The tween writes to a member and its callback uses this, so it must stop before the button
    // goes away.
    if (highlightTween_) {
        highlightTween_->kill();
        highlightTween_.reset();
    }
    Sprite::dispose();
    removeChildren();
    skinImage_.reset();
    labelField_.reset();
    skins_.clear();
    labelStyles_.clear();
    effects_.clear();
    // Handlers may capture objects that hold this button; dropping them breaks such a cycle, which
    // would keep both alive.
    action = nullptr;
    actionParams.clear();
    rawTouch = nullptr;
    soundManager = nullptr;
    data = Value();
}

} // namespace core
