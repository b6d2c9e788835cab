// The game view made with services a test fills in, with no locator: the board it builds for each
// level is filled from those services.
#include "game/BoardFixture.h"
#include "game/controller/Context.h"
#include "game/events/GameEvent.h"
#include "game/view/game/Game.h"

namespace {

struct GameViewWithoutLocator : BoardFixture {
    // The returned services hold plain pointers to the fixture's members and to the stage passed
    // in, so both must outlive the view made from them. The stage is a parameter because each pass
    // of the test brings its own shape.
    game::ViewServices services(platform::Stage& on)
    {
        game::ViewServices s;
        s.dispatcher = &dispatcher;
        s.juggler = &juggler;
        s.stage = &on;
        s.models.user = &user;
        s.models.levels = &levels;
        s.models.game = &model;
        return s;
    }
};

} // namespace

TEST_F(GameViewWithoutLocator, EachLevelGetsABoardThatPausesResumesAndGoesWithTheLevel)
{
    // With a locator present, a view that reached past the services handed in could still find
    // what it needs, and the test would prove nothing.
    ASSERT_FALSE(game::Context::hasInstance());
    useFakeArt();
    play("score", platform::Value::object(), platform::Value("n:C n:A,n:T n:S"));
    for (const auto [w, h, scale] : {std::tuple{768, 1365, game::Game::PORTRAIT_SCALE},
                                      std::tuple{1024, 768, game::Game::LANDSCAPE_SCALE}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        platform::Stage shape(w, h);
        auto view = std::make_shared<game::Game>(services(shape));
        // The view is made before this event goes out, since it builds its board on hearing it.
        game::GameEvent start(game::GameEvent::START_GAME);
        dispatcher.dispatchEvent(start);
        ASSERT_TRUE(view->board()) << "built on the level's start, heard on the dispatcher handed in";
        ASSERT_TRUE(view->frame());
        // The comma in the layout parts two rows of two letters, hence 2.
        EXPECT_EQ(view->board()->itemsMatrix().size(), 2u);
        // The orientation comes from the stage handed in; the game model learns the scale.
        EXPECT_FLOAT_EQ(static_cast<float>(model.boardScale()), scale);
        EXPECT_FLOAT_EQ(view->board()->scaleX(), scale);

        game::GameEvent pause(game::GameEvent::PAUSE_GAME);
        pause.lockBoard = 1;
        dispatcher.dispatchEvent(pause);
        EXPECT_TRUE(view->board()->locked());
        game::GameEvent resume(game::GameEvent::RESUME_GAME);
        dispatcher.dispatchEvent(resume);
        EXPECT_FALSE(view->board()->locked());

        game::GameEvent end(game::GameEvent::END_GAME);
        dispatcher.dispatchEvent(end);
        EXPECT_FALSE(view->board());
        // Both passes share the fixture's dispatcher, so this view stops listening before the next
        // pass sends its own start event.
        view->dispose();
        dispatcher.dispatchEvent(pause);
        EXPECT_FALSE(view->board()) << "a disposed view hears nothing more";
    }
}
