#include "game/BoardFixture.h"
#include "game/view/game/Item.h"
#include "platform/display/NullRenderer.h"

#include <gtest/gtest.h>

namespace {

using ItemTest = BoardFixture;

// The tiles of a board on the stage have the white copy their hint brightens with made in the
// idle frames after the board shows, so a hint's frames make no texture.
TEST_F(ItemTest, AHintsBrightnessIsDrawnWithACopyMadeInIdleFrames)
{
    auto* backend = dynamic_cast<platform::NullRenderer*>(platform::Renderer::current().get());
    ASSERT_NE(backend, nullptr);
    useFakeArt();
    start("n:C n:O n:T n:S,n:E n:E n:E n:E");
    auto item = [&](int r, int c) { return dynamic_cast<game::Item*>(board->itemAt(r, c)->view()); };
    ASSERT_NE(item(0, 0), nullptr);
    EXPECT_EQ(stage->effectCopies().pending(), 8u) << "each tile asks once";
    auto hintDrawMakes = [&](game::Item& tile) {
        tile.setHintedPulse(true);
        run(0.1);
        const int textures = backend->liveTextures();
        stage->buildDrawList(platform::Matrix(), 768, 1024);
        tile.setHintedPulse(false);
        return backend->liveTextures() - textures;
    };
    for (int i = 0; i < 60 && stage->effectCopies().pending() > 0; ++i) {
        run(1.0 / 30);
        stage->advanceTime(1.0 / 30);
    }
    EXPECT_EQ(stage->effectCopies().pending(), 0u);
    const int textures = backend->liveTextures();
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(hintDrawMakes(*item(r, c)), 0) << r << " " << c;
    EXPECT_EQ(backend->liveTextures(), textures);
}

} // namespace
