/*
 * Plays explosion effects on a plain layer and checks how many clips they add and when they go. An
 * effect is created with the fixture's juggler and assets, fills the layer in play(), and removes
 * its clips and disposes itself as the clock runs.
 */
#include "game/BoardFixture.h"
#include "game/view/effects/InlineExplosion.h"

#include <gtest/gtest.h>

namespace {

class InlineExplosionTest : public BoardFixture {};

TEST_F(InlineExplosionTest, BurstAndJetsShowUntilTheBurstEnds)
{
    useFakeArt();
    auto layer = std::make_shared<platform::Sprite>();
    stage->addChild(layer);
    // The cross adds two clips more than a single row or column does.
    const std::pair<int, int> kinds[] = {{game::InlineExplosion::ROW_EXPLOSION, 3},
                                         {game::InlineExplosion::COLUMN_EXPLOSION, 3},
                                         {game::InlineExplosion::CROSS_EXPLOSION, 5}};
    for (auto [kind, clips] : kinds) {
        auto e = game::InlineExplosion::create(juggler, *assets, kind, layer.get(), 2, 3);
        e->play();
        EXPECT_EQ(layer->numChildren(), clips) << kind;
        run(0.3); // three frames at 12 fps
        EXPECT_EQ(layer->numChildren(), 0) << kind;
        EXPECT_TRUE(e->disposed());
    }
}

TEST_F(InlineExplosionTest, WithoutItsTexturesItEndsAtOnce)
{
    // No fake art is loaded here and the clock is never run, so the effect has to finish inside
    // play() itself.
    auto layer = std::make_shared<platform::Sprite>();
    auto e = game::InlineExplosion::create(juggler, *assets, game::InlineExplosion::CROSS_EXPLOSION, layer.get());
    e->play();
    EXPECT_EQ(layer->numChildren(), 0);
    EXPECT_TRUE(e->disposed());
}

} // namespace
