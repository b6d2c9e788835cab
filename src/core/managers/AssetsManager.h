#pragma once

#include "core/managers/AssetsSettings.h"
#include "platform/anim/Juggler.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Image.h"
#include "platform/display/Texture.h"
#include "platform/display/TextureAtlas.h"
#include "platform/event/EventDispatcher.h"
#include "platform/value/Value.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

union SDL_Event;

namespace platform {
class PictureDecoder;
}

namespace core {

// The one store of textures and atlases, and the loader of the game's pictures, data files,
// photos and animation files. Loads finish on a later frame, on the main thread.
class AssetsManager : public platform::EventDispatcher {
public:
    static constexpr const char* BASE_PATH = ".";
    static constexpr int GRAPHICS_REV = 0;
    static constexpr size_t MAX_PHOTO_BYTES = 8u << 20;
    static constexpr long FETCH_TIMEOUT_MS = 30000;
    static constexpr const char* TEXTURES_RESTORED = "texturesRestored";

    struct AtlasDescriptor {
        std::string name, texture, xml;
    };

    // A remote file fetcher: http and https only, with a time-out and a size cap.
    class Fetcher {
    public:
        using Done = std::function<void(bool ok, std::string body)>;
        virtual ~Fetcher() = default;
        // done runs exactly once, on the main thread, never before fetch returns.
        virtual void fetch(const std::string& url, size_t maxBytes, Done done) = 0;
    };

    // One data load: the content once done.
    class Loader {
    public:
        const std::string& url() const { return url_; }
        const std::string& format() const { return format_; }
        bool done() const { return done_; }
        bool failed() const { return failed_; }
        const std::string& text() const { return body_; }
        platform::Bytes bytes() const { return platform::Bytes(body_.begin(), body_.end()); }

    private:
        friend class AssetsManager;
        std::string url_, format_, body_;
        bool done_ = false, failed_ = false;
    };
    using LoaderPtr = std::shared_ptr<Loader>;
    using DataHandler = std::function<void(Loader&)>;

    // settings: its folder and limits, kept for its lifetime; fetcher: null uses the shared HTTP
    // client polled by the frame loop.
    AssetsManager(double scaleFactor, bool mipmaps, platform::Juggler& juggler, AssetsSettings settings = {},
                  Fetcher* fetcher = nullptr);
    ~AssetsManager() override;
    AssetsManager(const AssetsManager&) = delete;
    AssetsManager& operator=(const AssetsManager&) = delete;

    static std::string completePath(const std::string& path, const std::string& base, int rev = 0);
    // The file in this manager's folder of one of the game's own paths (AssetsSettings::localFile).
    std::optional<std::string> localFile(const std::string& path) const { return settings_.localFile(path); }
    // The folder and limits it was made with; they hold for its lifetime.
    const AssetsSettings& settings() const { return settings_; }
    bool ALLOW_MISSING_TEXTURES() const { return settings_.allowMissingTextures; }
    static bool isRemote(const std::string& url);
    // A file's asset name: no folder, no extension, no "?" part.
    static std::string assetName(const std::string& path);
    // Our pictures are PNG under the names that ask for "atf".
    static std::string picturePath(const std::string& path);

    void enqueueTexture(const std::string& path);
    void enqueueTextures(const std::vector<std::string>& paths);
    void enqueueAtlas(const AtlasDescriptor& atlas);
    void enqueueAtlases(const std::vector<AtlasDescriptor>& atlases);
    // Files queued while a load runs wait for the next call.
    void loadQueue(std::function<void(double)> onProgress);
    int numQueuedAssets() const;
    // The picture decode time spent in the juggler's frame of that number (see advanceCount).
    double decodeMsInFrame(unsigned long long frame) const
    {
        return frame == decodeFrame_ ? std::chrono::duration<double, std::milli>(decodeSpent_).count() : 0;
    }
    // Whether any queue's load still runs (several may run at once).
    bool isLoading() const { return loading_ > 0; }
    // Whether the running frame has time for more work (a player's window): a load then decodes
    // and reads on within the frame. None: a frame's share of pixels and one file a frame, so a
    // load takes the same frames on every run.
    void setFrameHasTimeLeft(std::function<bool()> timeLeft) { frameHasTimeLeft_ = std::move(timeLeft); }

    bool hasAtlases(const std::vector<AtlasDescriptor>& atlases) const;
    void removeAtlases(const std::vector<AtlasDescriptor>& atlases);
    platform::spTexture getTexture(const std::string& name) const;
    bool hasTexture(const std::string& name) const { return getTexture(name) != nullptr; }
    std::vector<platform::spTexture> getTextures(const std::string& prefix) const;
    std::vector<std::string> getTextureNames(const std::string& prefix) const;
    platform::spTextureAtlas getTextureAtlas(const std::string& name) const;
    void addTexture(const std::string& name, platform::spTexture texture);
    void addTextureAtlas(const std::string& name, platform::spTextureAtlas atlas);
    void removeTexture(const std::string& name);
    const platform::spTexture& getMissingTexturePlaceholder() const { return placeholder_; }

    // format "text" or "binary"; the url is used as it is. A file over maxBytes (0: the settings' cap)
    // fails without being read further.
    LoaderPtr loadData(const std::string& url, DataHandler onComplete, std::function<void()> onError = {},
                       const std::string& format = "text", size_t maxBytes = 0);
    LoaderPtr loadPhoto(const std::string& url, const platform::spImage& frame = nullptr,
                        std::function<void(const platform::spTexture&)> onComplete = {},
                        std::function<void()> onError = {});
    platform::spTexture rasterize(const std::string& name, platform::DisplayObject* object, bool transparent = true,
                                  bool smoothing = true, const platform::Matrix* matrix = nullptr);

    // Animation files are data (our armature JSON), never code.
    void loadClip(const std::string& name, const std::string& path,
                  std::function<void(const platform::Value&)> onComplete = {}, std::function<void()> onError = {});
    void loadClips(const std::vector<std::pair<std::string, std::string>>& namesAndPaths);
    platform::Value getClip(const std::string& name) const;
    bool hasClips(const std::vector<std::string>& names) const;

    // Rebuilds every texture on the backend and sends TEXTURES_RESTORED.
    void restoreTextures();
    // A lost graphics context shows up as SDL's render-target or device reset.
    void handleSdlEvent(const SDL_Event& e);
    // Watches SDL's queue for those events itself; the rebuild runs on the next frame.
    void watchSdlEvents();

private:
    struct QueuedFile {
        bool atlas = false;
        std::string name, picture, xml;
    };
    double scaleFactor_;
    bool mipmaps_;
    platform::Juggler& juggler_;
    AssetsSettings settings_;
    Fetcher* fetcher_;
    std::unique_ptr<Fetcher> ownFetcher_;
    std::shared_ptr<bool> alive_;
    platform::spTexture placeholder_;
    std::map<std::string, platform::spTexture> textures_;
    std::map<std::string, platform::spTextureAtlas> atlases_;
    std::vector<QueuedFile> queue_;
    int loading_ = 0;
    // The pixels decoded in the frame of that number, shared by the loads running at once.
    unsigned long long decodeFrame_ = ~0ull;
    size_t decodedThisFrame_ = 0;
    size_t frameShare_ = 0; // grown past the settings' pixels while the frame has time left
    // and the time they took (only reported, never a budget)
    std::chrono::steady_clock::duration decodeSpent_{};
    std::function<bool()> frameHasTimeLeft_;
    std::map<std::string, LoaderPtr> clipFiles_;
    std::map<std::string, platform::Value> clips_;
    std::atomic<bool> resetSeen_{false};
    bool watching_ = false;
    platform::TickerPtr resetPoller_;

    void log(const std::string& line) const;
    // A queue being loaded: the file at next, and its picture while it decodes.
    struct Batch {
        std::vector<QueuedFile> files;
        size_t next = 0;
        std::unique_ptr<platform::PictureDecoder> picture;
        std::function<void(double)> onProgress;
    };
    // A downloaded picture while it decodes.
    struct PhotoDecode {
        LoaderPtr loader;
        std::unique_ptr<platform::PictureDecoder> picture; // none when the download failed
        std::weak_ptr<platform::Image> frame;
        bool hadFrame = false;
        std::function<void(const platform::spTexture&)> onComplete;
        std::function<void()> onError;
    };
    void loadStep(std::vector<QueuedFile> files, size_t next, std::function<void(double)> onProgress);
    void loadStep(const std::shared_ptr<Batch>& batch);
    bool frameHasTimeLeft() const;
    // Whether this frame's pixels are spent; then a picture's next slice waits for the next frame.
    bool frameShareSpent();
    // A picture's slices within what is left of the frame's pixels; true once it is whole or has
    // failed.
    bool decodeWithinFrame(platform::PictureDecoder& picture);
    void decodePhoto(const std::shared_ptr<PhotoDecode>& job);
    // decoded: the file's picture when it was decoded in slices; otherwise it is read here.
    bool loadQueued(const QueuedFile& f, platform::PictureDecoder* decoded);
    // Reads a file of the game or fetches a remote one; done runs on a later frame.
    void fetchAny(const std::string& url, size_t cap, std::function<void(bool, std::string)> done);
    void applyPhoto(const platform::spTexture& tex, const platform::spImage& frame,
                    const std::function<void(const platform::spTexture&)>& onComplete);
    static int eventWatch(void* self, SDL_Event* e);
};

} // namespace core
