#pragma once

#include "core/managers/AssetsManager.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

namespace assets_test {

// Remote files as a test serves them: each fetch waits until the test answers it.
class FakeFetcher : public core::AssetsManager::Fetcher {
public:
    struct Pending {
        std::string url;
        size_t maxBytes;
        Done done;
    };
    std::vector<Pending> pending;
    std::vector<std::string> asked;

    void fetch(const std::string& url, size_t maxBytes, Done done) override
    {
        asked.push_back(url);
        pending.push_back({url, maxBytes, std::move(done)});
    }
    void answer(size_t i, bool ok, std::string body) { pending.at(i).done(ok, std::move(body)); }
};

inline std::string pngBytes(int w, int h, uint32_t argb = 0xFF3366CC)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, argb);
    static int made = 0;
    // ctest runs tests in parallel processes: the name must not collide.
    auto file = std::filesystem::temp_directory_path() /
                ("png_" + std::to_string(getpid()) + "_" + std::to_string(++made) + ".png");
    IMG_SavePNG(s, file.string().c_str());
    SDL_FreeSurface(s);
    std::ifstream in(file, std::ios::binary);
    std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    return out;
}

// A private asset folder with the atlas "common", the picture "map1-3" and a config file.
class AssetsFixture : public ::testing::Test {
protected:
    std::filesystem::path root;
    platform::Juggler juggler;
    FakeFetcher fetcher;
    std::vector<std::string> debug;
    std::unique_ptr<core::AssetsManager> assets;

    void SetUp() override
    {
        // A folder of its own: other checkouts may run the same tests at the same time.
        std::string tmpl = (std::filesystem::temp_directory_path() / "assets-XXXXXX").string();
        root = ::mkdtemp(tmpl.data());
        std::filesystem::create_directories(root / "graphics/mobile");
        write("graphics/mobile/common.png", pngBytes(64, 64));
        write("graphics/mobile/common.xml",
              R"(<TextureAtlas imagePath="common.png">
  <SubTexture name="panels/okButton" x="0" y="0" width="20" height="10"/>
  <SubTexture name="gems/batFly_10" x="0" y="10" width="8" height="8"/>
  <SubTexture name="gems/batFly_2" x="8" y="10" width="8" height="8"/>
  <SubTexture name="gems/batFly_1" x="16" y="10" width="8" height="8"/>
  <SubTexture name="anim/tile" x="0" y="20" width="16" height="12"/>
</TextureAtlas>)");
        write("graphics/mobile/map1-3.png", pngBytes(30, 20));
        write("config.json", R"({"apiPath":"http://127.0.0.1/api"})");
        assets = std::make_unique<core::AssetsManager>(1, false, juggler, settings(), &fetcher);
    }
    void TearDown() override
    {
        assets.reset();
        std::filesystem::remove_all(root);
    }
    // A new manager in the old one's place, made with the test's settings as change leaves them.
    void remake(const std::function<void(core::AssetsSettings&)>& change)
    {
        core::AssetsSettings s = settings();
        change(s);
        assets.reset();
        assets = std::make_unique<core::AssetsManager>(1, false, juggler, std::move(s), &fetcher);
    }
    // The manager's folder is this test's, its lines go to debug.
    core::AssetsSettings settings()
    {
        core::AssetsSettings s;
        s.root = root.string();
        s.debugLog = [this](const std::string& l) { debug.push_back(l); };
        return s;
    }
    void write(const std::string& rel, const std::string& bytes)
    {
        std::ofstream(root / rel, std::ios::binary) << bytes;
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            juggler.advanceTime(1.0 / 30);
    }
    static core::AssetsManager::AtlasDescriptor atlas(const std::string& name)
    {
        std::string stem = "/assets/graphics/mobile/" + name;
        return {name, stem + ".atf", stem + ".xml"};
    }
};

} // namespace assets_test
