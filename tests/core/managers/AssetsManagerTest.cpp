/*
 * Tests loading, naming and storing of textures, data files, photos and animation clips. Local
 * files come from the fixture's own folder and finish as the juggler advances, so a test asks for
 * a file, runs some frames and then looks at the result. Remote files go to a fake fetcher, where
 * a request waits until the test answers it, which lets a test choose what happens in between.
 * Decoding of big pictures is measured in pixels per frame, so several tests count frames instead
 * of time.
 */
#include "AssetsFixture.h"

#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"

#include <SDL.h>

#include <limits>

using core::AssetsManager;
using namespace assets_test;

namespace {

TEST(AssetsPaths, CompletePath)
{
    struct Case {
        std::string path, base;
        int rev;
        std::string expected;
    };
    // Base and path are joined as they are, and the revision is added as a query whenever it is
    // not 0, negative ones included. Empty parts give an empty result.
    const Case cases[] = {
        {"/assets/graphics/mobile/common.atf", ".", 0, "./assets/graphics/mobile/common.atf"},
        {"/mobileData.bin", "http://cdn.example/data", 45, "http://cdn.example/data/mobileData.bin?rev=45"},
        {"/assets/sounds/Sounds", ".", -2, "./assets/sounds/Sounds?rev=-2"},
        {"", "", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AssetsManager::completePath(c.path, c.base, c.rev), c.expected) << c.path;
}

TEST(AssetsPaths, LocalFilesStayInsideTheAssetFolder)
{
    core::AssetsSettings settings;
    settings.root = "/opt/game/assets";
    struct Case {
        std::string path;
        std::optional<std::string> expected;
    };
    // A leading /assets/ or ./assets/ is replaced by the root folder and a query is dropped. A
    // path with a .. segment, a backslash, another start or a scheme gives no file, and neither
    // does the folder itself. Two dots inside a name, as in a..b.png, are no segment and pass.
    const Case cases[] = {
        {"./assets/graphics/mobile/common.png", "/opt/game/assets/graphics/mobile/common.png"},
        {"/assets/config.json", "/opt/game/assets/config.json"},
        {"./assets/graphics/mobile/common.xml?rev=7", "/opt/game/assets/graphics/mobile/common.xml"},
        {"/assets/a..b.png", "/opt/game/assets/a..b.png"},
        {"/etc/passwd", std::nullopt},
        {"assets/config.json", std::nullopt},
        {"/assets/../etc/passwd", std::nullopt},
        {"./assets/graphics/../../../etc/passwd", std::nullopt},
        {"/assets/graphics/..", std::nullopt},
        {"/assets/graphics\\..\\..\\x", std::nullopt},
        {"/assets/", std::nullopt},
        {"http://example.com/assets/x.png", std::nullopt},
        {"file:///assets/x.png", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(settings.localFile(c.path), c.expected) << c.path;
}

TEST(AssetsPaths, NamesAndPictureFiles)
{
    // The name is the last part of the path without its query and without its last extension only,
    // so story.page.1.jpg keeps the earlier dots.
    const std::pair<std::string, std::string> names[] = {
        {"/assets/graphics/mobile/map1-3.atf", "map1-3"},
        {"./assets/graphics/mobile/common.png?rev=12", "common"},
        {"story.page.1.jpg", "story.page.1"},
        {"noExtension", "noExtension"},
        {"https://photos.example/u/42/picture.jpg?type=large", "picture"},
    };
    for (const auto& [path, name] : names)
        EXPECT_EQ(AssetsManager::assetName(path), name) << path;
    // The .atf extension is exchanged for .png with the query left in place; a path with another
    // extension comes back unchanged.
    EXPECT_EQ(AssetsManager::picturePath("./assets/g/common.atf"), "./assets/g/common.png");
    EXPECT_EQ(AssetsManager::picturePath("./assets/g/common.atf?rev=3"), "./assets/g/common.png?rev=3");
    EXPECT_EQ(AssetsManager::picturePath("./assets/g/page.jpg"), "./assets/g/page.jpg");
    EXPECT_TRUE(AssetsManager::isRemote("HTTPS://x.example/a"));
    EXPECT_FALSE(AssetsManager::isRemote("ftp://x.example/a"));
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class AssetsManagerTest : public AssetsFixture {};

TEST_F(AssetsManagerTest, QueueWithAMissingFileStillReachesOneOnce)
{
    assets->enqueueAtlases({atlas("common"), atlas("missing")});
    assets->enqueueTextures({"/assets/graphics/mobile/map1-3.atf"});
    // An atlas counts as two files, its picture and its XML: 2 * 2 and one texture make 5.
    EXPECT_EQ(assets->numQueuedAssets(), 5);
    std::vector<double> progress;
    assets->loadQueue([&](double p) { progress.push_back(p); });
    EXPECT_TRUE(progress.empty()) << "loads finish on a later frame";
    // loadQueue takes the queued files over at once, so new ones can be queued while this load is
    // still running.
    EXPECT_EQ(assets->numQueuedAssets(), 0);
    frames(10);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), 0);
    // A file that fails still counts towards the end. Otherwise whoever waits for progress 1 would
    // wait forever.
    EXPECT_EQ(std::count(progress.begin(), progress.end(), 1.0), 1);
    EXPECT_EQ(progress.back(), 1);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_FALSE(assets->isLoading());

    EXPECT_TRUE(assets->hasAtlases({atlas("common")}));
    // One missing atlas makes the whole question false, while an empty list is true.
    EXPECT_FALSE(assets->hasAtlases({atlas("common"), atlas("missing")}));
    EXPECT_TRUE(assets->hasAtlases({}));
    EXPECT_TRUE(assets->hasTexture("map1-3"));
    EXPECT_EQ(assets->getTexture("map1-3")->width(), 30);
    // The parts of an atlas are found by name like single textures.
    EXPECT_TRUE(assets->hasTexture("panels/okButton"));
    EXPECT_NE(std::find(debug.begin(), debug.end(), "Loaded atlas common"), debug.end());
    // The descriptor names an .atf file, but the log has the .png that was actually looked for.
    EXPECT_NE(std::find_if(debug.begin(), debug.end(),
                           [](const std::string& l) { return l.find("missing.png") != std::string::npos; }),
              debug.end())
        << "the missing file leaves a debug line";
}

namespace {

// A noisy 256 x 256 picture (a flat one packs into too few bytes to be cut up).
void saveNoisyPicture(const std::filesystem::path& file, uint32_t seed)
{
    SDL_Surface* noisy = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // Unsigned arithmetic wraps around, so a given seed yields the same picture on every
            // run and a failure can be repeated.
            seed = seed * 1664525u + 1013904223u;
            // The pitch is in bytes and pixels take four, hence the division to get an index; rows
            // may be wider than 256 pixels. The OR makes the pixel opaque.
            static_cast<uint32_t*>(noisy->pixels)[y * noisy->pitch / 4 + x] = seed | 0xFF000000u;
        }
    IMG_SavePNG(noisy, file.c_str());
    SDL_FreeSurface(noisy);
}

} // namespace

// A picture bigger than a frame's share of pixels is decoded over several frames: the progress
// moves within it, stays in order, reaches one once, and the atlas is the same as a whole
// decode's; a second load of it takes the same frames (the share is work, not time).
TEST_F(AssetsManagerTest, ABigPictureIsDecodedOverSeveralFramesWithItsProgress)
{
    saveNoisyPicture(root / "graphics/mobile/common.png", 12345);
    // Decoded in one go, as the reference for the picture that is put together over many frames.
    const auto whole = platform::Texture::fromFile((root / "graphics/mobile/common.png").string());
    // A share of 256 * 8 pixels is eight rows a frame, so the 256 rows need about 32 frames.
    remake([](core::AssetsSettings& s) { s.pixelsPerFrame = 256 * 8; });
    std::vector<int> framesOfEachLoad;
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        // In the second round this drops the loaded atlas, so that the picture is decoded afresh.
        assets->removeAtlases({atlas("common")});
        assets->enqueueAtlas(atlas("common"));
        assets->enqueueTextures({"/assets/graphics/mobile/map1-3.atf"});
        std::vector<double> progress;
        assets->loadQueue([&](double p) { progress.push_back(p); });
        int frameCount = 0;
        // The upper limit turns a load that never ends into a failure instead of a hang.
        while (assets->isLoading() && frameCount < 1000) {
            frames(1);
            ++frameCount;
        }
        EXPECT_GE(frameCount, 20) << "256 rows at a few a frame";
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
        EXPECT_EQ(std::count(progress.begin(), progress.end(), 1.0), 1);
        EXPECT_GT(std::count_if(progress.begin(), progress.end(), [](double p) { return p > 0 && p < 0.5; }), 3)
            << "the first of two files reports its own progress";
        ASSERT_TRUE(assets->hasAtlases({atlas("common")}));
        EXPECT_EQ(assets->getTextureAtlas("common")->texture()->native()->pixels(), whole->native()->pixels());
        EXPECT_TRUE(assets->hasTexture("map1-3"));
        framesOfEachLoad.push_back(frameCount);
    }
    EXPECT_EQ(framesOfEachLoad[0], framesOfEachLoad[1]);
}

// Two loads running at once share a frame's pixels: together they take as many frames as their
// rows over the share (not half as many, as when each took a share of its own), only one of them
// decodes in a frame but where one ends, and both end with their whole pictures.
TEST_F(AssetsManagerTest, LoadsRunningAtOnceShareTheFramesPixels)
{
    // Two pictures of 256 rows at four rows a frame take 128 frames together. With a share for
    // each load it would be 64, and the lower bound checked below, 512 / 5 = 102, lies between the
    // two.
    remake([](core::AssetsSettings& s) { s.pixelsPerFrame = 256 * 4; }); // four rows of the noisy pictures
    saveNoisyPicture(root / "graphics/mobile/common.png", 1);
    saveNoisyPicture(root / "graphics/mobile/map1-3.png", 2);
    std::vector<int> movedIn; // per frame: how many of the two loads reported progress
    int reported = 0;
    assets->enqueueAtlas(atlas("common"));
    // One number holds both counters: reports of the first load add 1 and those of the second add
    // 16, so the remainder and the quotient by 16 tell them apart. The report of 0 at the start is
    // left out, as it is no decoding.
    assets->loadQueue([&](double p) { reported += p > 0 ? 1 : 0; });
    assets->enqueueTextures({"/assets/graphics/mobile/map1-3.atf"});
    assets->loadQueue([&](double p) { reported += p > 0 ? 16 : 0; });
    for (int frame = 0; frame < 2000 && assets->isLoading(); ++frame) {
        reported = 0;
        frames(1);
        movedIn.push_back((reported % 16 ? 1 : 0) + (reported / 16 ? 1 : 0));
    }
    // A 2 stands for a frame in which both loads moved. One such frame is allowed, where the first
    // load ends and the rest of the share goes to the other.
    EXPECT_LE(std::count(movedIn.begin(), movedIn.end(), 2), 1) << "both in one frame but where one ends";
    EXPECT_GE(movedIn.size(), 2u * 256 / 5) << "each took a share of its own";
    ASSERT_TRUE(assets->hasAtlases({atlas("common")}));
    EXPECT_EQ(assets->getTextureAtlas("common")->texture()->native()->pixels(),
              platform::Texture::fromFile((root / "graphics/mobile/common.png").string())->native()->pixels());
    ASSERT_TRUE(assets->hasTexture("map1-3"));
    EXPECT_EQ(assets->getTexture("map1-3")->native()->pixels(),
              platform::Texture::fromFile((root / "graphics/mobile/map1-3.png").string())->native()->pixels());
}

// A player's frame that has time left decodes on past its share of pixels and goes on to the
// next file: with time for four more quarter shares a frame (twice the pixels) the load takes
// far fewer frames, with time always left one frame; the progress stays in order, the pictures
// are whole, and the end comes in a frame that decodes nothing (what waits for the load builds in
// a frame of its own).
TEST_F(AssetsManagerTest, AFrameWithTimeLeftLoadsOnWithinIt)
{
    remake([](core::AssetsSettings& s) { s.pixelsPerFrame = 256 * 8; });
    saveNoisyPicture(root / "graphics/mobile/common.png", 7);
    const auto whole = platform::Texture::fromFile((root / "graphics/mobile/common.png").string());
    // Runs one load and returns its number of frames. extraSlices is how often per frame the
    // manager is told that time is left; a negative number means always.
    auto framesOfALoad = [&](int extraSlices) {
        int left = 0;
        assets->setFrameHasTimeLeft([&] { return extraSlices < 0 || left-- > 0; });
        assets->removeAtlases({atlas("common")});
        assets->enqueueAtlas(atlas("common"));
        assets->enqueueTextures({"/assets/graphics/mobile/map1-3.atf"});
        std::vector<double> progress;
        // Starts at -1 so that an end which never came cannot pass for the expected 0.
        double decodeAtTheEnd = -1;
        assets->loadQueue([&](double p) {
            progress.push_back(p);
            // Asks for the decoding time of the very frame that announces the end; it must be 0.
            if (p == 1)
                decodeAtTheEnd = assets->decodeMsInFrame(juggler.advanceCount());
        });
        frames(1); // the load starts on the frame after it is asked for
        int frameCount = 0;
        while (assets->isLoading() && frameCount < 1000) {
            // Refilled before each frame, because every question about time left uses one up.
            left = extraSlices;
            frames(1);
            ++frameCount;
        }
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
        EXPECT_EQ(std::count(progress.begin(), progress.end(), 1.0), 1);
        EXPECT_EQ(decodeAtTheEnd, 0);
        EXPECT_TRUE(assets->hasTexture("map1-3"));
        EXPECT_TRUE(assets->hasAtlases({atlas("common")}));
        if (assets->hasAtlases({atlas("common")})) {
            EXPECT_EQ(assets->getTextureAtlas("common")->texture()->native()->pixels(), whole->native()->pixels());
        }
        return frameCount;
    };
    // The three loads run in this order, each dropping the atlas of the one before. Eight rows a
    // frame give about 32 frames. Four extra quarter shares double that to 16 rows, so about 16
    // frames, below the bound of 32 * 2 / 3 = 21.
    const int counted = framesOfALoad(0), moreSlices = framesOfALoad(4), always = framesOfALoad(-1);
    EXPECT_GE(counted, 30) << "256 rows at 8 a frame";
    EXPECT_LE(moreSlices, counted * 2 / 3);
    EXPECT_LE(always, 2) << "one frame, and its end announced on the next";
}

TEST_F(AssetsManagerTest, EmptyQueueAndFilesQueuedDuringALoad)
{
    std::vector<double> first, second;
    // A load with nothing queued still reports 0 and then 1, so its caller needs no special case.
    assets->loadQueue([&](double p) {
        first.push_back(p);
        // The next load is started from inside the last report of the first. It must get a
        // progress of its own, starting at 0 again, without adding to the first list.
        if (p == 1 && second.empty()) {
            assets->enqueueAtlas(atlas("common"));
            assets->loadQueue([&](double q) { second.push_back(q); });
        }
    });
    frames(5);
    EXPECT_EQ(first, (std::vector<double>{0, 1}));
    EXPECT_EQ(second, (std::vector<double>{0, 1}));
    EXPECT_TRUE(assets->hasAtlases({atlas("common")}));
}

TEST_F(AssetsManagerTest, TexturesByNameByPrefixAndThePlaceholder)
{
    assets->enqueueAtlas(atlas("common"));
    assets->loadQueue({});
    frames(3);
    auto extra = platform::Texture::fromPixels(2, 2, std::vector<uint32_t>(4, 0xFFFFFFFF));
    assets->addTexture("gems/batFly_05", extra);
    std::vector<platform::spTexture> frameList = assets->getTextures("gems/batFly_");
    // Parts of an atlas and single textures are listed together in plain text order, not by
    // number: _05, _1, _10, _2.
    EXPECT_EQ(assets->getTextureNames("gems/batFly_"),
              (std::vector<std::string>{"gems/batFly_05", "gems/batFly_1", "gems/batFly_10", "gems/batFly_2"}));
    ASSERT_EQ(frameList.size(), 4u);
    EXPECT_EQ(frameList[0], extra);
    EXPECT_EQ(frameList[1], assets->getTexture("gems/batFly_1"));

    EXPECT_EQ(assets->getTexture("nope"), nullptr);
    EXPECT_FALSE(assets->hasTexture("nope"));
    // A manager made to allow missing textures gives its placeholder instead.
    core::AssetsSettings lenientSettings = settings();
    lenientSettings.allowMissingTextures = true;
    AssetsManager lenient(1, false, juggler, lenientSettings, &fetcher);
    auto ph = lenient.getTexture("nope");
    ASSERT_EQ(ph, lenient.getMissingTexturePlaceholder());
    EXPECT_EQ(ph->width(), 60);
    EXPECT_EQ(ph->height(), 60);
    EXPECT_EQ(ph->native()->pixels().at(0), 0xFF000000u);

    // Removing the atlas takes its parts along, but the texture added by hand stays until it is
    // removed by its own name.
    assets->removeAtlases({atlas("common")});
    EXPECT_EQ(assets->getTextureAtlas("common"), nullptr);
    EXPECT_FALSE(assets->hasTexture("panels/okButton"));
    assets->removeTexture("gems/batFly_05");
    EXPECT_TRUE(assets->getTextures("gems/").empty());
}

TEST_F(AssetsManagerTest, DataFilesAsTextOrBytesLaterAndOnlyFromAllowedPlaces)
{
    std::string text;
    auto loader = assets->loadData("/assets/config.json", [&](AssetsManager::Loader& l) { text = l.text(); });
    // A local file is not delivered within the call, so the caller can rely on having the loader
    // before the callback runs.
    EXPECT_FALSE(loader->done());
    frames(1);
    EXPECT_TRUE(loader->done());
    EXPECT_EQ(text, R"({"apiPath":"http://127.0.0.1/api"})");

    platform::Bytes bytes;
    assets->loadData(
        "/assets/graphics/mobile/map1-3.png", [&](AssetsManager::Loader& l) { bytes = l.bytes(); }, {}, "binary");
    frames(1);
    EXPECT_GT(bytes.size(), 8u);
    // The second byte of a PNG file is the letter P, so the bytes arrived unchanged.
    EXPECT_EQ(bytes[1], 'P');

    int errors = 0;
    // One file that does not exist and three places that are not allowed. They end alike in the
    // error callback, and none is passed on to the fetcher.
    for (const char* url : {"/assets/none.json", "/etc/passwd", "/assets/../../etc/passwd", "file:///etc/passwd"})
        assets->loadData(url, [&](AssetsManager::Loader&) { ADD_FAILURE() << url; }, [&] { ++errors; });
    frames(1);
    EXPECT_EQ(errors, 4);
    EXPECT_TRUE(fetcher.asked.empty());

    std::string remote;
    // A remote address goes to the fetcher within the call, query included, and the answer reaches
    // the callback without a frame in between.
    assets->loadData("https://data.example/mobileData.bin?rev=4", [&](AssetsManager::Loader& l) { remote = l.text(); });
    ASSERT_EQ(fetcher.asked, std::vector<std::string>{"https://data.example/mobileData.bin?rev=4"});
    EXPECT_EQ(fetcher.pending[0].maxBytes, assets->settings().maxFileBytes);
    fetcher.answer(0, true, "abc");
    EXPECT_EQ(remote, "abc");
}

// Two managers alive at once, each made with its own folder and limits, read each their own files:
// the second's folder has another config and no atlas, and its cap refuses a picture both have.
TEST_F(AssetsManagerTest, TwoManagersReadEachTheirOwnFolderWithTheirOwnLimits)
{
    // Lies inside the first manager's folder, so TearDown removes it too.
    const std::filesystem::path other = root / "other";
    std::filesystem::create_directories(other / "graphics/mobile");
    std::ofstream(other / "config.json", std::ios::binary) << R"({"apiPath":"http://other"})";
    std::filesystem::copy_file(root / "graphics/mobile/map1-3.png", other / "graphics/mobile/map1-3.png");
    core::AssetsSettings otherSettings;
    otherSettings.root = other.string();
    // The other config has 26 bytes and fits under this cap, while the picture is larger, as the
    // check on the first manager's copy confirms.
    otherSettings.maxFileBytes = 30;
    otherSettings.allowMissingTextures = true;
    std::vector<std::string> otherDebug;
    otherSettings.debugLog = [&](const std::string& l) { otherDebug.push_back(l); };
    AssetsManager second(1, false, juggler, otherSettings, &fetcher);

    std::string first, secondText;
    platform::Bytes picture;
    int secondErrors = 0;
    assets->loadData("/assets/config.json", [&](AssetsManager::Loader& l) { first = l.text(); });
    assets->loadData("/assets/graphics/mobile/map1-3.png", [&](AssetsManager::Loader& l) { picture = l.bytes(); },
                     {}, "binary");
    second.loadData("/assets/config.json", [&](AssetsManager::Loader& l) { secondText = l.text(); });
    second.loadData("/assets/graphics/mobile/map1-3.png", [](AssetsManager::Loader&) { ADD_FAILURE(); },
                    [&] { ++secondErrors; }, "binary");
    assets->enqueueAtlas(atlas("common"));
    assets->loadQueue({});
    second.enqueueAtlas(atlas("common"));
    second.loadQueue({});
    frames(10);
    EXPECT_EQ(first, R"({"apiPath":"http://127.0.0.1/api"})");
    EXPECT_EQ(secondText, R"({"apiPath":"http://other"})");
    EXPECT_GT(picture.size(), 30u);
    EXPECT_EQ(secondErrors, 1) << "over the second's cap";
    EXPECT_TRUE(assets->hasAtlases({atlas("common")}));
    EXPECT_FALSE(second.hasAtlases({atlas("common")}));
    EXPECT_FALSE(otherDebug.empty()) << "the second's failures are logged to its own log";
    // No line of the second manager may turn up in the log of the first.
    for (const std::string& line : otherDebug)
        EXPECT_EQ(std::count(debug.begin(), debug.end(), line), 0) << line;

    EXPECT_EQ(second.getTexture("nope"), second.getMissingTexturePlaceholder());
    EXPECT_EQ(assets->getTexture("nope"), nullptr) << "the switch is the second manager's alone";
}

TEST_F(AssetsManagerTest, PhotosAreLoadedOnceAndStretchedIntoTheirFrame)
{
    const std::string url = "https://photos.example/u/7/picture?type=square";
    // An empty address starts nothing: there is no loader and no request.
    EXPECT_EQ(assets->loadPhoto(""), nullptr);
    EXPECT_TRUE(fetcher.asked.empty());

    auto frame = std::make_shared<platform::Image>(assets->getMissingTexturePlaceholder());
    // The size is set before the photo arrives. The 50 x 80 picture must then be stretched to 100
    // x 100 and not change the size of the frame.
    frame->setWidth(100);
    frame->setHeight(100);
    platform::spTexture got;
    auto loader = assets->loadPhoto(url, frame, [&](const platform::spTexture& t) { got = t; });
    ASSERT_NE(loader, nullptr);
    ASSERT_EQ(fetcher.asked, std::vector<std::string>{url}) << "the url goes out unchanged";
    EXPECT_EQ(fetcher.pending[0].maxBytes, AssetsManager::MAX_PHOTO_BYTES);
    fetcher.answer(0, true, pngBytes(50, 80));
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->width(), 50);
    EXPECT_EQ(frame->texture(), got);
    EXPECT_FLOAT_EQ(frame->width(), 100);
    EXPECT_FLOAT_EQ(frame->height(), 100);
    // The full address serves as the texture's name, which is how the second request below finds
    // it.
    EXPECT_EQ(assets->getTexture(url), got);

    platform::spTexture again;
    // No loader comes back because nothing has to be loaded.
    EXPECT_EQ(assets->loadPhoto(url, nullptr, [&](const platform::spTexture& t) { again = t; }), nullptr);
    EXPECT_EQ(again, got) << "served from the store before returning";
    EXPECT_EQ(fetcher.asked.size(), 1u);
}

TEST_F(AssetsManagerTest, TwoLoadsOfOnePhotoShareOneTexture)
{
    const std::string url = "http://photos.example/a.png";
    platform::spTexture a, b;
    // Both requests go out because neither has been answered when the second one starts. The later
    // answer must then take the texture that the first one registered instead of replacing it.
    assets->loadPhoto(url, nullptr, [&](const platform::spTexture& t) { a = t; });
    assets->loadPhoto(url, nullptr, [&](const platform::spTexture& t) { b = t; });
    ASSERT_EQ(fetcher.pending.size(), 2u);
    fetcher.answer(0, true, pngBytes(4, 4));
    fetcher.answer(1, true, pngBytes(4, 4));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
}

TEST_F(AssetsManagerTest, AFailedPhotoLeavesTheFrameAndRegistersNothing)
{
    auto old = assets->getMissingTexturePlaceholder();
    auto frame = std::make_shared<platform::Image>(old);
    int errors = 0;
    const char* urls[] = {"https://photos.example/gone.jpg", "https://photos.example/garbage.jpg"};
    // Three ways to fail: the fetch reports an error, the bytes are no picture, and the scheme is
    // not one the manager loads. Each must run the error callback once.
    assets->loadPhoto(urls[0], frame, [](const platform::spTexture&) { ADD_FAILURE(); }, [&] { ++errors; });
    assets->loadPhoto(urls[1], frame, [](const platform::spTexture&) { ADD_FAILURE(); }, [&] { ++errors; });
    fetcher.answer(0, false, "");
    fetcher.answer(1, true, "this is not a picture");
    assets->loadPhoto("ftp://photos.example/x.jpg", frame, {}, [&] { ++errors; });
    frames(1);
    EXPECT_EQ(errors, 3);
    EXPECT_EQ(frame->texture(), old);
    EXPECT_FALSE(assets->hasTexture(urls[0]));
    EXPECT_FALSE(assets->hasTexture(urls[1]));
}

TEST_F(AssetsManagerTest, APhotoArrivingAfterItsFrameIsDisposedRunsNothing)
{
    auto frame = std::make_shared<platform::Image>(assets->getMissingTexturePlaceholder());
    auto kept = frame->texture();
    bool called = false;
    assets->loadPhoto("https://photos.example/late.png", frame, [&](const platform::spTexture&) { called = true; },
                      [&] { called = true; });
    // The image has no other owner, so it lives only if the manager holds on to it. The first
    // photo covers the other case, a frame that is disposed but still exists.
    assets->loadPhoto("https://photos.example/gone.png", std::make_shared<platform::Image>(kept),
                      [&](const platform::spTexture&) { called = true; }, [&] { called = true; });
    frame->dispose();
    fetcher.answer(0, true, pngBytes(2, 2));
    fetcher.answer(1, true, pngBytes(2, 2)); // its frame was freed before the answer
    EXPECT_FALSE(called);
    EXPECT_EQ(frame->texture(), kept);
}

TEST_F(AssetsManagerTest, ADataFileIsCappedAtTheSizeItsCallerAccepts)
{
    // The smaller limit wins: 1000 is below the manager's cap and is used as given, while twice
    // the cap is brought down to the cap.
    assets->loadData("https://data.example/mobileData.bin", {}, {}, "binary", 1000);
    assets->loadData("https://data.example/big.bin", {}, {}, "binary", assets->settings().maxFileBytes * 2);
    ASSERT_EQ(fetcher.pending.size(), 2u);
    EXPECT_EQ(fetcher.pending[0].maxBytes, 1000u);
    EXPECT_EQ(fetcher.pending[1].maxBytes, assets->settings().maxFileBytes) << "never above the manager's own cap";
}

TEST_F(AssetsManagerTest, AnswersAfterTheManagerIsGoneAreDropped)
{
    bool called = false;
    assets->loadPhoto("https://photos.example/late.png", nullptr, [&](const platform::spTexture&) { called = true; },
                      [&] { called = true; });
    // Takes the waiting request out of the fetcher so that it can be answered once the manager is
    // destroyed. Neither callback may run then.
    auto pending = std::move(fetcher.pending);
    assets.reset();
    pending[0].done(true, pngBytes(2, 2));
    EXPECT_FALSE(called);
}

TEST_F(AssetsManagerTest, RasterizeKeepsTheOriginMarginAndReusesNames)
{
    // A missing object or an empty name gives no texture, each alone or both together.
    EXPECT_EQ(assets->rasterize("", nullptr), nullptr);
    auto sprite = std::make_shared<platform::Sprite>();
    EXPECT_EQ(assets->rasterize("x", nullptr), nullptr);
    EXPECT_EQ(assets->rasterize("", sprite.get()), nullptr);

    // The picture is measured from the sprite's origin, so the empty margin of 10 and 5 belongs to
    // it: 5 + 10 makes a height of 15, and 10 + 20.5 a width of 30 with the fraction cut.
    auto quad = std::make_shared<platform::Quad>(20.5f, 10, 0xFF0000);
    quad->setPosition(10, 5);
    sprite->addChild(quad);
    sprite->setPosition(300, 300); // its own placement does not count
    auto tex = assets->rasterize("badge", sprite.get());
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width(), 30);
    EXPECT_EQ(tex->height(), 15);
    EXPECT_EQ(assets->getTexture("badge"), tex);

    auto other = std::make_shared<platform::Quad>(500, 500);
    EXPECT_EQ(assets->rasterize("badge", other.get()), tex) << "a name that exists is not drawn again";

    auto bitmap = std::make_shared<platform::Image>(assets->getMissingTexturePlaceholder());
    // An image already has a texture, so that one is returned and nothing is drawn.
    EXPECT_EQ(assets->rasterize("asIs", bitmap.get()), assets->getMissingTexturePlaceholder());
}

TEST_F(AssetsManagerTest, TexturesRestoredNotice)
{
    int notices = 0;
    assets->addEventListener(AssetsManager::TEXTURES_RESTORED, [&](platform::Event&) { ++notices; });
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    assets->handleSdlEvent(e);
    EXPECT_EQ(notices, 0);
    // Each of the two events tells that the renderer has lost texture contents, so each gives a
    // notice of its own; the key press before gave none.
    for (Uint32 type : {SDL_RENDER_TARGETS_RESET, SDL_RENDER_DEVICE_RESET}) {
        e.type = type;
        assets->handleSdlEvent(e);
    }
    EXPECT_EQ(notices, 2);
}

TEST_F(AssetsManagerTest, AnimationFilesAreDataUnderTheirName)
{
    write("graphics/mobile/fairy.json", R"({"name":"fairy","armatures":[]})");
    // Script text instead of JSON: it must end in the error callback and must not be stored as a
    // clip.
    write("graphics/mobile/broken.json", "function() {}");
    EXPECT_TRUE(assets->getClip("fairy").isUndefined());
    int errors = 0;
    platform::Value got;
    assets->loadClip("fairy", "/assets/graphics/mobile/fairy.json", [&](const platform::Value& v) { got = v; });
    assets->loadClip("broken", "/assets/graphics/mobile/broken.json", {}, [&] { ++errors; });
    EXPECT_FALSE(assets->hasClips({"fairy"}));
    frames(1);
    EXPECT_EQ(got.get("name").toString(), "fairy");
    EXPECT_TRUE(assets->hasClips({"fairy"}));
    // The answer is true only when every clip asked for is there, so the broken one spoils it for
    // both.
    EXPECT_FALSE(assets->hasClips({"fairy", "broken"}));
    EXPECT_EQ(errors, 1);
}

} // namespace
