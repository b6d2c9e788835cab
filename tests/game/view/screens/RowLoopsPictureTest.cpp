// A level's game screen through the app's real start-up and wiring, drawn again whole by the
// software renderer with each set of the rasteriser's row loops: the vector loops the processor
// has make the plain loops' pixels to the bit, on a tall phone and a landscape stage.
#include "game/PictureAppFixture.h"

#include "platform/display/SoftRenderer.h"

#include <utility>

class RowLoopsPicture : public PictureAppFixture, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(RowLoopsPicture, AGameScreenIsTheSameWithEverySetOfRowLoops)
{
    open(GetParam().first, GetParam().second);
    playLevel(1);
    frames(2);
    ASSERT_NE(board(), nullptr);
    auto soft = std::dynamic_pointer_cast<platform::SoftRenderer>(platform::Renderer::current());
    ASSERT_TRUE(soft) << "headless, the app draws on the CPU";
    auto drawnWith = [&](platform::RasterKernels set) {
        soft->useKernels(set);
        soft->invalidate();
        demo->native.stage().draw(*soft);
        soft->present();
        return testsupport::stagePicture(demo->native).pixels;
    };
    const std::vector<uint32_t> plain = drawnWith(platform::RasterKernels::Scalar);
    ASSERT_FALSE(plain.empty());
    size_t differentFromFirst = 0;
    for (uint32_t p : plain)
        differentFromFirst += p != plain[0];
    EXPECT_GT(differentFromFirst, plain.size() / 2) << "the screen shows a board";
    for (platform::RasterKernels set : {platform::RasterKernels::Sse2, platform::RasterKernels::Avx2}) {
        if (!platform::hasRasterKernels(set))
            continue;
        const std::vector<uint32_t> vector = drawnWith(set);
        size_t off = 0;
        for (size_t i = 0; i < plain.size() && i < vector.size(); ++i)
            off += vector[i] != plain[i];
        EXPECT_EQ(vector.size(), plain.size());
        EXPECT_EQ(off, 0u) << "set " << static_cast<int>(set) << ": pixels unlike the plain loops'";
    }
    soft->useKernels(platform::bestRasterKernels());
}

INSTANTIATE_TEST_SUITE_P(Shapes, RowLoopsPicture, ::testing::Values(std::pair{720, 1560}, std::pair{1560, 720}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });
