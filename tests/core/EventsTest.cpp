/*
 * Checks that framework events take their fields from a plain data object, keep their type and
 * bubbling apart from that data, and reach listeners as their own class. An event's constructor
 * passes the data to fill, which writes declared fields and ignores other keys.
 * ObjectUtil::toObject is used to look at the result, since it lists the declared fields. The type
 * strings are pinned because listeners are registered by them.
 */
#include "core/events/PanelEvent.h"
#include "core/events/ScreenEvent.h"
#include "core/events/ServiceErrorEvent.h"
#include "core/events/SoundEvent.h"
#include "core/utils/ObjectUtil.h"
#include "platform/event/EventDispatcher.h"

#include <gtest/gtest.h>

using platform::Value;

namespace {

Value obj(std::initializer_list<std::pair<const char*, Value>> kv)
{
    Value o = Value::object();
    for (const auto& [k, v] : kv)
        o.set(k, v);
    return o;
}

// The shape of the game's own events: one declared field with a default.
class TrialEvent : public core::GenericEvent {
public:
    static constexpr const char* START = "trialStart";
    // fill has to run in this constructor's body: by then the member initializers below have set
    // the defaults, and the data can override them. Run from the base constructor, it would write
    // to members that are not yet constructed.
    explicit TrialEvent(std::string type, const Value& data = {}) : GenericEvent(std::move(type)) { fill(data); }

    int32_t step = 4;
    core::OptString label;

    // A member left out of this list would be neither filled from data nor shown by toObject.
    CORE_FIELDS(TrialEvent, GenericEvent, step, label)
};

} // namespace

TEST(GenericEvent, UndeclaredDataLeavesNoTrace)
{
    // "type" and "bubbles" name properties of the event itself, but they are not declared fields,
    // so the data cannot change them; "id" is dropped in the same way.
    TrialEvent e(TrialEvent::START, obj({{"id", "intro"}, {"step", 2}, {"type", "other"}, {"bubbles", true}}));
    EXPECT_EQ(e.type(), "trialStart");
    EXPECT_FALSE(e.bubbles());
    EXPECT_EQ(e.step, 2);
    EXPECT_EQ(core::ObjectUtil::toObject(e).keys(), (std::vector<std::string>{"step", "label"}));
}

TEST(GenericEvent, NoDataKeepsDefaultsOrEmptyValues)
{
    TrialEvent e(TrialEvent::START);
    EXPECT_EQ(e.step, 4);
    EXPECT_EQ(e.label, std::nullopt);

    core::ScreenEvent s(core::ScreenEvent::RESIZE);
    // Without data, a Value field of this event reads as null rather than undefined.
    EXPECT_TRUE(s.initObj.isNull());
    EXPECT_EQ(s.screenName, std::nullopt);
    EXPECT_FALSE(s.fading);
    EXPECT_EQ(s.screen, nullptr);
}

TEST(ScreenEvent, ChangeScreenCarriesItsRequest)
{
    Value init = obj({{"level", 12}});
    core::ScreenEvent e(core::ScreenEvent::CHANGE_SCREEN,
                        obj({{"screenName", "mapScreen"}, {"initObj", init}, {"fading", true}, {"screen", 1}}));
    EXPECT_EQ(e.type(), "changeScreen");
    EXPECT_EQ(e.screenName, "mapScreen");
    // The init object is handed on by reference and not copied.
    EXPECT_TRUE(e.initObj.identical(init));
    EXPECT_TRUE(e.fading);
    EXPECT_EQ(e.screen, nullptr); // a number is no screen
}

TEST(FrameworkEvents, TypesAndBubbling)
{
    EXPECT_STREQ(core::ScreenEvent::POP_SCREEN, "popScreen");
    EXPECT_STREQ(core::ScreenEvent::ON_SHOW, "onShow");
    EXPECT_STREQ(core::PanelEvent::ON_CREATE, "onPanelCreate");
    EXPECT_STREQ(core::PanelEvent::ON_CLOSE, "onPanelClose");
    EXPECT_STREQ(core::PanelEvent::ON_REMOVE, "onPanelRemove");
    EXPECT_STREQ(core::PanelEvent::ON_CONTENT_READY, "onContentReady");
    EXPECT_STREQ(core::PanelEvent::ON_OPEN_TRANSITION_COMPLETE, "onOpenTransitionComplete");
    EXPECT_STREQ(core::PanelEvent::ON_CLOSE_TRANSITION_START, "onCloseTransitionStart");
    EXPECT_STREQ(core::ServiceErrorEvent::SERVICE_CALL_ERROR, "serviceCallError");
    EXPECT_STREQ(core::ServiceErrorEvent::SERVICE_CALL_RETRY_FAILURE, "serviceCallRetryFailure");
    EXPECT_STREQ(core::SoundEvent::TOGGLE_MUSIC, "toggleMusic");
    EXPECT_STREQ(core::SoundEvent::TOGGLE_SOUNDS, "toggleSounds");

    // The cast gives the null its pointer type, and the last argument turns bubbling on.
    core::PanelEvent p(core::PanelEvent::ON_CLOSE, static_cast<core::Panel*>(nullptr), true);
    EXPECT_TRUE(p.bubbles());
    core::SoundEvent s(core::SoundEvent::TOGGLE_MUSIC, obj({{"on", true}}));
    EXPECT_FALSE(s.bubbles());
    // SoundEvent declares no fields, so "on" is dropped and the object form has no keys.
    EXPECT_EQ(core::ObjectUtil::toObject(s).length(), 0u);
}

TEST(ServiceErrorEvent, ErrorIsObjectOrText)
{
    Value reply = obj({{"code", "Server.Error"}});
    core::ServiceErrorEvent a(core::ServiceErrorEvent::SERVICE_CALL_ERROR, obj({{"error", reply}}));
    EXPECT_TRUE(a.error.identical(reply));
    core::ServiceErrorEvent b(core::ServiceErrorEvent::SERVICE_CALL_ERROR, obj({{"error", "timeout"}}));
    EXPECT_EQ(b.error, Value("timeout"));
}

TEST(GenericEvent, TravelsThroughADispatcherAsItsClass)
{
    platform::EventDispatcher d;
    std::string got;
    // The handler takes the concrete class, so it can read error without a cast.
    d.on<core::ServiceErrorEvent>(core::ServiceErrorEvent::SERVICE_CALL_ERROR, nullptr,
                                  [&](core::ServiceErrorEvent& e) { got = e.error.toString(); });
    core::ServiceErrorEvent e(core::ServiceErrorEvent::SERVICE_CALL_ERROR, obj({{"error", "down"}}));
    d.dispatchEvent(e);
    // The handler has already run when dispatchEvent returns, so nothing needs pumping here.
    EXPECT_EQ(got, "down");
}
