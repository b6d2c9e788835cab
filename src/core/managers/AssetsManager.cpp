/*
 * Loads pictures, atlases, photos, data and clips, and keeps the results by name. Queued files
 * become a batch in loadQueue; loadStep works through it on the juggler, and loadQueued stores
 * each result. Photos and data go through fetchAny, which reads local files itself and hands http
 * addresses to the fetcher. Batches and photos draw on one pixel budget per frame, kept by
 * frameShareSpent. Pending work holds a bare pointer to the manager, so the destructor has to cut
 * off both the juggler calls and the fetch replies.
 */
#include "core/managers/AssetsManager.h"
#include "core/service/LogUtil.h"

#include "platform/display/PictureDecoder.h"
#include "platform/display/RenderTexture.h"
#include "platform/net/HttpClient.h"
#include "platform/value/Json.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string_view>
#include <set>

namespace core {

namespace {

constexpr int MAX_PICTURE_SIDE = 4096;

bool startsWithNoCase(const std::string& s, const char* prefix)
{
    size_t n = std::strlen(prefix);
    if (s.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i])
            return false;
    return true;
}

// Without a '?', find gives npos and substr returns the whole path.
std::string withoutQuery(const std::string& path) { return path.substr(0, path.find('?')); }

// Gives nullopt for a file that cannot be opened or is larger than cap; exactly cap bytes still
// pass, and an empty file gives an empty string. The size is checked after each chunk, so an
// oversized file is given up early instead of being read to its end.
std::optional<std::string> readFile(const std::string& file, size_t cap)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string out;
    char buf[65536];
    // The last, short read fails but still delivers bytes, hence the gcount test: a file of 70000
    // bytes comes as 65536, then 4464 from a failed read, then 0, which ends the loop.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        out.append(buf, static_cast<size_t>(in.gcount()));
        if (out.size() > cap)
            return std::nullopt;
    }
    return out;
}

class HttpFetcher : public AssetsManager::Fetcher {
public:
    void fetch(const std::string& url, size_t maxBytes, Done done) override
    {
        platform::HttpRequest req;
        req.url = url;
        req.totalTimeoutMs = AssetsManager::FETCH_TIMEOUT_MS;
        req.maxReplyBytes = maxBytes;
        // Shared because two callbacks refer to it: the reply handler and the failure handed to
        // defer when start returns 0.
        auto shared = std::make_shared<Done>(std::move(done));
        auto& client = platform::HttpClient::shared();
        if (client.start(std::move(req), [shared](const platform::HttpResponse& r) { (*shared)(r.ok(), r.body); }) ==
            0)
            client.defer([shared] { (*shared)(false, {}); });
    }
};

} // namespace

AssetsManager::AssetsManager(double scaleFactor, bool mipmaps, platform::Juggler& juggler, AssetsSettings settings,
                             Fetcher* fetcher)
    : scaleFactor_(scaleFactor), mipmaps_(mipmaps), juggler_(juggler), settings_(std::move(settings)), fetcher_(fetcher),
      alive_(std::make_shared<bool>(true))
{
    // A fetcher passed in is not owned and must outlive its use here; without one, the manager
    // owns an HttpFetcher. Later code goes through fetcher_ in both cases.
    if (!fetcher_) {
        ownFetcher_ = std::make_unique<HttpFetcher>();
        fetcher_ = ownFetcher_.get();
    }
    placeholder_ = platform::Texture::fromPixels(60, 60, std::vector<uint32_t>(60 * 60, 0xFF000000u));
}

AssetsManager::~AssetsManager()
{
    *alive_ = false;
    // The delayed calls of loadStep, decodePhoto and fetchAny capture this, so they are dropped
    // before the members go. Fetch replies are not on the juggler; the alive_ flag cleared above
    // stops those.
    juggler_.removeByOwner(this);
    if (resetPoller_)
        resetPoller_->kill();
    if (watching_)
        SDL_DelEventWatch(&AssetsManager::eventWatch, this);
}

void AssetsManager::log(const std::string& line) const
{
    if (settings_.debugLog)
        settings_.debugLog(line);
    else
        LogUtil::debugLine(line);
}

// A revision of 0 adds no query. With base "/assets/" and revision 5, "a.png" becomes
// "/assets/a.png?rev=5"; localFile cuts the query off again before the disk is touched.
std::string AssetsManager::completePath(const std::string& path, const std::string& base, int rev)
{
    std::string out = base + path;
    if (rev != 0)
        out += "?rev=" + std::to_string(rev);
    return out;
}

bool AssetsManager::isRemote(const std::string& url)
{
    return startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://");
}

// Maps an asset path to a file under root, or gives nullopt for any path outside "/assets/". For
// example "./assets/ui/a.png?rev=5" loses its query, then its leading dot, then the prefix, and
// ends as root + "/ui/a.png".
std::optional<std::string> AssetsSettings::localFile(const std::string& path) const
{
    std::string p = withoutQuery(path);
    // Only the dot goes; the slash has to stay for the prefix test.
    if (p.rfind("./", 0) == 0)
        p.erase(0, 1);
    constexpr std::string_view prefix = "/assets/";
    // The segment check below splits on '/' alone, so a backslash, which separates folders on
    // Windows, is refused here. A zero character would end the name early in C file calls.
    if (p.rfind(prefix, 0) != 0 || p.find('\\') != std::string::npos || p.find('\0') != std::string::npos)
        return std::nullopt;
    std::string rest = p.substr(prefix.size());
    if (rest.empty())
        return std::nullopt;
    size_t start = 0;
    // Whole segments are compared, so "ui/../x" is refused at its second segment while a name such
    // as "a..b" passes.
    while (start <= rest.size()) {
        size_t end = rest.find('/', start);
        if (end == std::string::npos)
            end = rest.size();
        if (rest.compare(start, end - start, "..") == 0 && end - start == 2)
            return std::nullopt;
        start = end + 1;
    }
    return root + "/" + rest;
}

// The key a loaded file is stored under: "/assets/ui/hero.v2.png?rev=5" gives "hero.v2". Only the
// last extension is cut, and a dot in first place is kept, so ".name" does not become empty.
std::string AssetsManager::assetName(const std::string& path)
{
    std::string p = withoutQuery(path);
    size_t slash = p.find_last_of("/\\");
    if (slash != std::string::npos)
        p.erase(0, slash + 1);
    size_t dot = p.rfind('.');
    if (dot != std::string::npos && dot > 0)
        p.erase(dot);
    return p;
}

// Swaps an ".atf" ending for ".png" and keeps the query: "a.atf?rev=5" becomes "a.png?rev=5". The
// test is case-sensitive.
std::string AssetsManager::picturePath(const std::string& path)
{
    size_t q = path.find('?');
    std::string head = path.substr(0, q);
    if (head.size() > 4 && head.compare(head.size() - 4, 4, ".atf") == 0)
        head.replace(head.size() - 4, 4, ".png");
    return q == std::string::npos ? head : head + path.substr(q);
}

void AssetsManager::enqueueTexture(const std::string& path)
{
    QueuedFile f;
    f.picture = completePath(path, BASE_PATH, GRAPHICS_REV);
    f.name = assetName(path);
    queue_.push_back(std::move(f));
}

void AssetsManager::enqueueTextures(const std::vector<std::string>& paths)
{
    for (const auto& p : paths)
        enqueueTexture(p);
}

void AssetsManager::enqueueAtlas(const AtlasDescriptor& atlas)
{
    QueuedFile f;
    f.atlas = true;
    f.picture = completePath(atlas.texture, BASE_PATH, GRAPHICS_REV);
    f.xml = completePath(atlas.xml, BASE_PATH, GRAPHICS_REV);
    // The atlas is stored under its picture's file name, while hasAtlases and removeAtlases look
    // up the descriptor's own name, so the two must agree.
    f.name = assetName(atlas.texture);
    queue_.push_back(std::move(f));
}

void AssetsManager::enqueueAtlases(const std::vector<AtlasDescriptor>& atlases)
{
    for (const auto& a : atlases)
        enqueueAtlas(a);
}

int AssetsManager::numQueuedAssets() const
{
    // An atlas counts as two, its picture and its xml. The progress in loadStep counts it as one
    // entry, so this number is not the divisor used there.
    int n = 0;
    for (const auto& f : queue_)
        n += f.atlas ? 2 : 1;
    return n;
}

void AssetsManager::loadQueue(std::function<void(double)> onProgress)
{
    std::vector<QueuedFile> files;
    // The swap empties the queue at once: files queued while this batch loads wait for the next
    // loadQueue call. An empty queue still reports 0 and then 1.
    files.swap(queue_);
    ++loading_;
    auto cb = std::make_shared<std::function<void(double)>>(std::move(onProgress));
    juggler_.delayCall(this, 0, [this, files = std::move(files), cb]() mutable {
        if (*cb)
            (*cb)(0);
        loadStep(std::move(files), 0, *cb);
    });
}

// One file a frame, a big picture over several (a slice of pixels a frame), so the progress can
// be shown between them and no frame waits for a whole atlas. A player's frame with time left
// goes on to the next slice or file within it.
void AssetsManager::loadStep(std::vector<QueuedFile> files, size_t next, std::function<void(double)> onProgress)
{
    loadStep(std::make_shared<Batch>(Batch{std::move(files), next, nullptr, std::move(onProgress)}));
}

void AssetsManager::loadStep(const std::shared_ptr<Batch>& batch)
{
    const size_t count = batch->files.size();
    do {
        if (batch->next < count) {
            const QueuedFile& f = batch->files[batch->next];
            // A picture left from an earlier frame is resumed without reading its file again. When
            // the file is unreadable or not a PNG, picture stays null and loadQueued deals with
            // it.
            if (!batch->picture) {
                auto file = localFile(picturePath(f.picture));
                auto bytes = file ? readFile(*file, settings_.maxFileBytes) : std::nullopt;
                if (bytes && platform::PictureDecoder::isPng(*bytes))
                    batch->picture = std::make_unique<platform::PictureDecoder>(std::move(*bytes), MAX_PICTURE_SIDE);
            }
            // Other loads may have spent this frame's pixels. The opened picture stays in the
            // batch for the next turn.
            if (batch->picture && frameShareSpent())
                break;
            if (batch->picture && !decodeWithinFrame(*batch->picture)) {
                // A part-decoded file counts by its fraction: the second of 4 files, half done,
                // reports (1 + 0.5) / 4 = 0.375.
                if (batch->onProgress)
                    batch->onProgress((static_cast<double>(batch->next) + batch->picture->progress()) /
                                      static_cast<double>(count));
                break;
            }
            // Moved out of the batch so that the next file starts without a decoder.
            std::unique_ptr<platform::PictureDecoder> picture = std::move(batch->picture);
            // A failed file is logged and passed over; the batch goes on and still ends at 1.
            if (!loadQueued(f, picture.get()))
                log("Unable to load URL " + f.picture);
        }
        // The cap keeps next at 0 for an empty batch, which then goes straight to its end.
        batch->next = std::min(batch->next + 1, count);
        if (batch->next >= count) {
            // The count drops before the last callback, so a handler that starts another load or
            // asks about running ones no longer finds this one counted.
            auto end = [this, batch] {
                --loading_;
                if (batch->onProgress)
                    batch->onProgress(1);
            };
            // What waits for the load builds a screen or a panel: in a player's window, in a
            // frame of its own, not on top of the decoding that filled this one. Headless, the
            // end comes in the frame it always did.
            if (frameHasTimeLeft_ && decodeFrame_ == juggler_.advanceCount() && decodedThisFrame_ > 0)
                juggler_.delayCall(this, 0, end);
            else
                end();
            return;
        }
        if (batch->onProgress)
            batch->onProgress(static_cast<double>(batch->next) / static_cast<double>(count));
    } while (frameHasTimeLeft());
    // Reached when the pixels are spent or the frame has no time left; the shared batch carries
    // the position and any half-decoded picture over.
    juggler_.delayCall(this, 0, [this, batch] { loadStep(batch); });
}

// Without the hook a frame counts as having no time left, so loadStep takes one pass per turn and
// the pixel share never grows.
bool AssetsManager::frameHasTimeLeft() const { return frameHasTimeLeft_ && frameHasTimeLeft_(); }

// Loads running at once share the frame's pixels: one that finds them spent waits for the next
// frame. Counted in pixels, not time, so a load takes the same frames on every run; only a
// player's frame that still has time grows its share, a quarter at a time.
bool AssetsManager::frameShareSpent()
{
    // The first load to ask in a new frame resets the counters for all of them.
    if (juggler_.advanceCount() != decodeFrame_) {
        decodeFrame_ = juggler_.advanceCount();
        decodedThisFrame_ = 0;
        frameShare_ = settings_.pixelsPerFrame;
        decodeSpent_ = {};
    }
    if (decodedThisFrame_ < frameShare_)
        return false;
    if (!frameHasTimeLeft())
        return true;
    // With 1000 pixels per frame and 1000 decoded, the share grows to 1250. The minimum of 1
    // matters below 4 pixels per frame, where a quarter rounds to 0 and the share would not grow.
    frameShare_ = decodedThisFrame_ + std::max<size_t>(1, settings_.pixelsPerFrame / 4);
    return false;
}

// Decodes until the picture is done or the frame's share is spent. True means finished, not
// succeeded: loadQueued then asks failed(), and decodePhoto checks for a null texture.
bool AssetsManager::decodeWithinFrame(platform::PictureDecoder& picture)
{
    while (!frameShareSpent()) {
        const size_t before = picture.decodedPixels();
        const auto start = std::chrono::steady_clock::now();
        // Asks for what is left of the share; min keeps the unsigned subtraction from wrapping
        // around. The pixels really decoded are charged afterwards from the decoder's own count.
        picture.step(frameShare_ - std::min(decodedThisFrame_, frameShare_));
        decodeSpent_ += std::chrono::steady_clock::now() - start;
        decodedThisFrame_ += picture.decodedPixels() - before;
        if (picture.done())
            return true;
    }
    return false;
}

// Turns one queued file into a stored texture or atlas. A false return leaves the maps as they
// were, and loadStep logs the address.
bool AssetsManager::loadQueued(const QueuedFile& f, platform::PictureDecoder* decoded)
{
    platform::spTexture tex;
    if (decoded) {
        if (decoded->failed()) {
            log("cannot load picture " + f.picture + ": " + decoded->error());
            return false;
        }
        tex = decoded->takeTexture();
    } else {
        // Not a PNG: decoded whole.
        auto picture = localFile(picturePath(f.picture));
        if (!picture)
            return false;
        try {
            tex = platform::Texture::fromFile(*picture);
        } catch (const std::exception& e) {
            log(e.what());
            return false;
        }
    }
    if (!f.atlas) {
        // A texture already stored under this name is replaced.
        textures_[f.name] = tex;
        log("Loaded texture " + f.name);
        return true;
    }
    // An atlas is stored only when both halves are good: with the xml missing, too large or
    // unreadable as an atlas, the decoded picture is dropped as well.
    auto xmlFile = localFile(f.xml);
    auto xml = xmlFile ? readFile(*xmlFile, settings_.maxFileBytes) : std::nullopt;
    if (!xml)
        return false;
    try {
        atlases_[f.name] = std::make_shared<platform::TextureAtlas>(tex, *xml);
        log("Loaded atlas " + f.name);
    } catch (const std::exception& e) {
        log(e.what());
        return false;
    }
    return true;
}

bool AssetsManager::hasAtlases(const std::vector<AtlasDescriptor>& atlases) const
{
    // An empty list counts as loaded.
    return std::all_of(atlases.begin(), atlases.end(), [this](const AtlasDescriptor& a) {
        return atlases_.count(a.name) != 0;
    });
}

void AssetsManager::removeAtlases(const std::vector<AtlasDescriptor>& atlases)
{
    for (const auto& a : atlases)
        atlases_.erase(a.name);
}

// Single textures win over atlas pictures of the same name, and after them the first atlas that
// has the name. When nothing matches, ALLOW_MISSING_TEXTURES decides between the placeholder and
// null, so callers must be ready for null.
platform::spTexture AssetsManager::getTexture(const std::string& name) const
{
    auto it = textures_.find(name);
    if (it != textures_.end())
        return it->second;
    for (const auto& [atlasName, atlas] : atlases_)
        if (auto t = atlas->getTexture(name))
            return t;
    return ALLOW_MISSING_TEXTURES() ? placeholder_ : nullptr;
}

std::vector<std::string> AssetsManager::getTextureNames(const std::string& prefix) const
{
    std::set<std::string> names;
    // Keys that share a prefix are neighbours in the ordered map, so the walk starts at the first
    // candidate and stops at the first mismatch. An empty prefix takes them all.
    for (auto it = textures_.lower_bound(prefix); it != textures_.end() && it->first.rfind(prefix, 0) == 0; ++it)
        names.insert(it->first);
    for (const auto& [atlasName, atlas] : atlases_)
        for (auto& n : atlas->getNames(prefix))
            names.insert(n);
    // The set drops duplicates and sorts by character, so "walk_10" comes before "walk_2".
    // getTextures returns its pictures in this order, so numbered frames need leading zeros to
    // play in sequence.
    return {names.begin(), names.end()};
}

std::vector<platform::spTexture> AssetsManager::getTextures(const std::string& prefix) const
{
    std::vector<platform::spTexture> out;
    for (const auto& n : getTextureNames(prefix))
        if (auto t = getTexture(n))
            out.push_back(t);
    return out;
}

platform::spTextureAtlas AssetsManager::getTextureAtlas(const std::string& name) const
{
    auto it = atlases_.find(name);
    return it == atlases_.end() ? nullptr : it->second;
}

void AssetsManager::addTexture(const std::string& name, platform::spTexture texture)
{
    // A null texture is ignored and leaves an existing entry in place.
    if (texture)
        textures_[name] = std::move(texture);
}

void AssetsManager::addTextureAtlas(const std::string& name, platform::spTextureAtlas atlas)
{
    if (atlas)
        atlases_[name] = std::move(atlas);
}

void AssetsManager::removeTexture(const std::string& name) { textures_.erase(name); }

void AssetsManager::fetchAny(const std::string& url, size_t cap, std::function<void(bool, std::string)> done)
{
    if (isRemote(url)) {
        std::weak_ptr<bool> alive = alive_;
        // The reply may come after the manager is gone, and done may use it. The lock fails once
        // the flag is freed, and the flag reads false once destruction has begun; either way the
        // reply is dropped.
        fetcher_->fetch(url, cap, [alive, done = std::move(done)](bool ok, std::string body) {
            if (auto a = alive.lock(); a && *a)
                done(ok, std::move(body));
        });
        return;
    }
    auto file = localFile(url);
    auto content = file ? readFile(*file, cap) : std::nullopt;
    // The file is read now, but its answer goes through the juggler instead of being given inside
    // this call. The destructor removes that call by owner, so it needs no alive_ check.
    juggler_.delayCall(this, 0, [done = std::move(done), content = std::move(content)]() mutable {
        done(content.has_value(), content ? std::move(*content) : std::string());
    });
}

AssetsManager::LoaderPtr AssetsManager::loadData(const std::string& url, DataHandler onComplete,
                                                 std::function<void()> onError, const std::string& format,
                                                 size_t maxBytes)
{
    auto loader = std::make_shared<Loader>();
    loader->url_ = url;
    loader->format_ = format;
    // A maxBytes of 0 means the general file limit; any other value can only lower that limit, not
    // raise it.
    fetchAny(url, maxBytes ? std::min(maxBytes, settings_.maxFileBytes) : settings_.maxFileBytes,
             [this, loader, onComplete = std::move(onComplete), onError = std::move(onError)](bool ok, std::string body) {
        // The flags are set before the handlers run, so a handler that looks at the loader sees
        // its final state.
        loader->done_ = true;
        loader->failed_ = !ok;
        if (!ok) {
            log("Unable to load URL " + loader->url_);
            if (onError)
                onError();
            return;
        }
        loader->body_ = std::move(body);
        if (onComplete)
            onComplete(*loader);
    });
    return loader;
}

void AssetsManager::applyPhoto(const platform::spTexture& tex, const platform::spImage& frame,
                               const std::function<void(const platform::spTexture&)>& onComplete)
{
    if (frame) {
        // The size is taken before the new texture changes it and is put back afterwards: a 50x50
        // frame showing a 200x100 picture stays 50x50, and the picture is stretched to fit.
        float w = frame->width(), h = frame->height();
        frame->setTexture(tex);
        frame->readjustSize();
        frame->setWidth(w);
        frame->setHeight(h);
    }
    if (onComplete)
        onComplete(tex);
}

// Returns null when there is nothing to wait for: with an empty address no callback runs, and with
// a known picture onComplete has already run before the return. Otherwise the loader reports how
// the fetch and the decoding went.
AssetsManager::LoaderPtr AssetsManager::loadPhoto(const std::string& url, const platform::spImage& frame,
                                                  std::function<void(const platform::spTexture&)> onComplete,
                                                  std::function<void()> onError)
{
    if (url.empty())
        return nullptr;
    auto known = textures_.find(url);
    if (known != textures_.end() && known->second != placeholder_) {
        applyPhoto(known->second, frame, onComplete);
        return nullptr;
    }
    auto loader = std::make_shared<Loader>();
    loader->url_ = url;
    loader->format_ = "binary";
    // The frame is held weakly: a picture arriving after its frame is gone runs nothing.
    std::weak_ptr<platform::Image> weakFrame = frame;
    // hadFrame tells a caller who passed no frame, and still wants onComplete, from one whose
    // frame has died, for whom nothing runs.
    fetchAny(url, MAX_PHOTO_BYTES, [this, loader, weakFrame, hadFrame = frame != nullptr,
                                    onComplete = std::move(onComplete),
                                    onError = std::move(onError)](bool ok, std::string body) mutable {
        auto job = std::make_shared<PhotoDecode>();
        job->loader = loader;
        job->frame = weakFrame;
        job->hadFrame = hadFrame;
        job->onComplete = std::move(onComplete);
        job->onError = std::move(onError);
        // A failed fetch leaves picture null, which decodePhoto turns into the error path.
        if (ok)
            job->picture = std::make_unique<platform::PictureDecoder>(std::move(body), MAX_PICTURE_SIDE);
        decodePhoto(job);
    });
    return loader;
}

// A picture from outside, decoded a slice a frame like the game's own; one that cannot be
// decoded leaves its frame as it was (the placeholder) and says why.
void AssetsManager::decodePhoto(const std::shared_ptr<PhotoDecode>& job)
{
    // Locked anew on each turn, so the frame is not kept alive between slices and decoding stops
    // soon after it is gone or disposed.
    platform::spImage frame = job->frame.lock();
    if (job->hadFrame && (!frame || frame->isDisposed())) {
        job->loader->done_ = true;
        return;
    }
    if (job->picture && !decodeWithinFrame(*job->picture)) {
        juggler_.delayCall(this, 0, [this, job] { decodePhoto(job); });
        return;
    }
    job->loader->done_ = true;
    // Null covers both a failed fetch and a failed decode; only the second has a decoder error to
    // log.
    platform::spTexture decoded = job->picture ? job->picture->takeTexture() : nullptr;
    if (!decoded) {
        job->loader->failed_ = true;
        if (job->picture)
            log("cannot load picture " + job->loader->url_ + ": " + job->picture->error());
        log("Unable to load URL " + job->loader->url_);
        if (job->onError)
            job->onError();
        return;
    }
    auto image = std::make_shared<platform::Image>(decoded);
    // Wrapped in an Image, the picture is stored by rasterize under its address without being
    // drawn, so the next loadPhoto for that address finds it. If the same address was loaded twice
    // at once, the later one gets the texture stored first.
    applyPhoto(rasterize(job->loader->url_, image.get()), frame, job->onComplete);
}

// Keeps a picture of the object under the given name and returns it. The first call for a name
// decides: later calls get the stored texture, whatever object they pass. An empty name, a null
// object or an area without size gives null and stores nothing.
platform::spTexture AssetsManager::rasterize(const std::string& name, platform::DisplayObject* object,
                                             bool transparent, bool smoothing, const platform::Matrix* matrix)
{
    if (name.empty() || !object)
        return nullptr;
    auto known = textures_.find(name);
    if (known != textures_.end())
        return known->second;
    platform::spTexture tex;
    // An image that has a texture is stored by that texture as it stands; transparent and matrix
    // play no part here.
    if (auto* bitmap = dynamic_cast<platform::Image*>(object); bitmap && bitmap->texture()) {
        tex = bitmap->texture();
    } else {
        platform::Rectangle b = object->getBounds(object);
        // The canvas runs from the origin to the right and bottom edges, so the object keeps its
        // offset: x 10 and width 50 give 60 pixels.
        int w = static_cast<int>(b.x + b.width), h = static_cast<int>(b.y + b.height);
        if (w <= 0 || h <= 0)
            return nullptr;
        platform::RenderTexture rt(w, h);
        rt.clear(0, transparent ? 0 : 1);
        platform::Matrix m = matrix ? *matrix : platform::Matrix();
        rt.draw(*object, &m);
        auto px = rt.readPixels();
        // An incomplete read-back, such as an empty one, falls back to the render texture's own.
        tex = px.size() == static_cast<size_t>(rt.width()) * static_cast<size_t>(rt.height())
                  ? platform::Texture::fromPixels(rt.width(), rt.height(), std::move(px))
                  : rt.texture();
    }
    textures_[name] = tex;
    return tex;
}

void AssetsManager::loadClip(const std::string& name, const std::string& path,
                             std::function<void(const platform::Value&)> onComplete, std::function<void()> onError)
{
    std::string url = completePath(path, BASE_PATH, GRAPHICS_REV);
    // The loader is kept under the clip's name as soon as loading starts, while clips_ is filled
    // only after the text has parsed, so hasClips stays false until then for a new name.
    clipFiles_[name] = loadData(
        url,
        [this, name, onComplete, onError](Loader& l) {
            platform::Value clip;
            try {
                clip = platform::parseJson(l.text());
            } catch (const std::exception&) {
                if (onError)
                    onError();
                return;
            }
            // Stored before the callback, so that onComplete can already use getClip.
            clips_[name] = clip;
            if (onComplete)
                onComplete(clip);
        },
        onError);
}

void AssetsManager::loadClips(const std::vector<std::pair<std::string, std::string>>& namesAndPaths)
{
    for (const auto& [name, path] : namesAndPaths)
        loadClip(
            name, path, [this](const platform::Value&) { log("onComplete"); }, [this] { log("onError"); });
}

platform::Value AssetsManager::getClip(const std::string& name) const
{
    auto it = clips_.find(name);
    // An unknown name gives a default Value, not an error.
    return it == clips_.end() ? platform::Value() : it->second;
}

bool AssetsManager::hasClips(const std::vector<std::string>& names) const
{
    return std::all_of(names.begin(), names.end(), [this](const std::string& n) { return clips_.count(n) != 0; });
}

void AssetsManager::restoreTextures()
{
    // Several textures can share one native texture, so the set makes sure each is uploaded once.
    std::set<platform::NativeTexture*> natives;
    for (const auto& [n, t] : textures_)
        natives.insert(t->native());
    for (const auto& [n, a] : atlases_)
        if (a->texture())
            natives.insert(a->texture()->native());
    natives.insert(placeholder_->native());
    // A native texture without kept pixels has nothing to upload and is passed over. Listeners
    // hear of the restore only after all uploads.
    for (auto* native : natives)
        if (native && !native->pixels().empty())
            native->update(native->pixels());
    dispatchEventWith(TEXTURES_RESTORED);
}

void AssetsManager::handleSdlEvent(const SDL_Event& e)
{
    if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET)
        restoreTextures();
}

// SDL may call a watch on the thread that raised the event, so this only sets a flag; the frame
// poll in watchSdlEvents does the uploads. SDL ignores a watch's return value.
int AssetsManager::eventWatch(void* self, SDL_Event* e)
{
    if (e->type == SDL_RENDER_TARGETS_RESET || e->type == SDL_RENDER_DEVICE_RESET)
        static_cast<AssetsManager*>(self)->resetSeen_ = true;
    return 0;
}

void AssetsManager::watchSdlEvents()
{
    // A second call would add the watch and the poller again.
    if (watching_)
        return;
    watching_ = true;
    SDL_AddEventWatch(&AssetsManager::eventWatch, this);
    resetPoller_ = juggler_.onEachFrame(*this, [this](double) {
        // The exchange reads and clears the flag in one step: several resets before a frame cause
        // one restore, and one that arrives during the restore is kept for the next frame.
        if (resetSeen_.exchange(false))
            restoreTextures();
    });
}

} // namespace core
