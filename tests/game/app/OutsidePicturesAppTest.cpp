// Pictures from outside the game through the app's real start-up: the promotion list and its
// banners come from a dev server on a free port, and the banners are files made to hang or exhaust
// a decoder. The game goes on, each refused banner shows its placeholder, and a line says why.
#include "game/model/PromotionsModel.h"
#include "game/SocialAppFixture.h"

#include "core/managers/ScreensManager.h"
#include "game/view/components/DialogParts.h"
#include "game/view/components/PromotionCarousel.h"
#include "game/view/map/Map.h"
#include "game/view/screens/MapScreen.h"
#include "game/view/screens/PromotionScreen.h"
#include "support/HostilePictures.h"

#include <fstream>

namespace {

class OutsidePicturesAppTest : public LoadChainAppTest {
protected:
    std::filesystem::path banners = testsupport::makeTempDir("banners-");
    std::vector<std::string> assetLines;

    // The app's assets manager logs its loads to the test.
    void SetUp() override
    {
        machineSetup = [this](game::Context::Machine& m) {
            m.assets.debugLog = [this](const std::string& line) { assetLines.push_back(line); };
        };
        LoadChainAppTest::SetUp();
    }
    ~OutsidePicturesAppTest() override
    {
        std::error_code ec;
        std::filesystem::remove_all(banners, ec);
    }
    void writeBanner(const std::string& game, const std::string& bytes) const
    {
        std::ofstream(banners / (game + ".png"), std::ios::binary) << bytes;
    }
    bool logged(const std::string& url, const std::string& reason) const
    {
        return std::any_of(assetLines.begin(), assetLines.end(), [&](const std::string& l) {
            return l.rfind("cannot load picture ", 0) == 0 && l.find(url) != std::string::npos &&
                   l.find(reason) != std::string::npos;
        });
    }
};

TEST_F(OutsidePicturesAppTest, HostileBannersLeaveTheirPlaceholderAndTheGameGoesOn)
{
    // The dev server's four games: three banners made to hang or exhaust a decoder, and a JPEG.
    writeBanner("harbour", testsupport::pngCutAfterChunkHeader());
    writeBanner("garden", testsupport::pngWithOverlongChunk());
    writeBanner("pilots", testsupport::pngBomb());
    writeBanner("manor", testsupport::jpegFile(360, 240));
    testsupport::DevServerProcess server({"--promo-dir", banners.string()});
    ASSERT_TRUE(server.running());
    useServer(server);

    game::Context::loadController()->initLoadingChain();
    ASSERT_TRUE(run([] { return startScreenReady() && game::Context::get<game::PromotionsModel>()->hasCrossPromotion(); }));
    platform::Value toMap = platform::Value::object();
    toMap.set("screenName", game::GameApp::MAP_SCREEN);
    core::ScreenEvent e(core::ScreenEvent::CHANGE_SCREEN, toMap);
    game::Context::dispatcher()->dispatchEvent(e);
    auto map = [] { return game::Context::root()->mapScreen(); };
    ASSERT_TRUE(run([&] { return map() && map()->map() && map()->moreGamesButton(); }));
    map()->moreGamesButton()->action({});

    auto promo = [] {
        return dynamic_cast<game::PromotionScreen*>(game::Context::screensManager()->currentScreen().get());
    };
    auto settled = [&] {
        auto* p = promo();
        if (!p || !p->carousel() || p->carousel()->count() != 4)
            return false;
        for (int i = 0; i < 4; ++i)
            if (!p->carousel()->pictureArrived(i) && !p->carousel()->pictureRefused(i))
                return false;
        return true;
    };
    ASSERT_TRUE(run(settled));
    const game::PromotionCarousel& carousel = *promo()->carousel();
    for (int i = 0; i < carousel.count(); ++i) {
        const std::string name = carousel.recordAt(i)->gameName;
        SCOPED_TRACE(name);
        EXPECT_EQ(carousel.pictureArrived(i), name == "Mystery Manor") << "only the JPEG is a picture";
        const auto* frame = dynamic_cast<const platform::Image*>(carousel.banner(i)->getChildAt(0).get());
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->texture() == game::Context::assetsManager()->getTexture(game::PromotionCarousel::PLACEHOLDER),
                  name != "Mystery Manor");
    }
    const std::string base = server.base() + "/xpromo/banners/";
    EXPECT_TRUE(logged(base + "harbour.png", "ends early")) << ::testing::PrintToString(assetLines);
    EXPECT_TRUE(logged(base + "garden.png", "ends early")) << ::testing::PrintToString(assetLines);
    EXPECT_TRUE(logged(base + "pilots.png", "16000 x 16000")) << ::testing::PrintToString(assetLines);
    // The game is still at the player's service: back to the map.
    promo()->closeButton()->action({});
    ASSERT_TRUE(run([] { return game::Context::screensManager()->currentScreenName() ==
                                std::optional<std::string>(game::GameApp::MAP_SCREEN); }));
}

} // namespace
