/*
 * Builds one map's scene and keeps it in step with the player's progress and the scroll. update
 * builds the scene when the map number differs or nothing is built, then refresh sets markers,
 * stars, locks and the sign from the models. updateSections turns the scroll position into a
 * central section, and showCurrentSections keeps only the ground near it, queueing missing
 * textures; a finished load leads back there. teardown undoes a build, and by replacing life_ it
 * cuts off load callbacks that still watch the old one.
 */
#include "game/view/map/Map.h"

#include "game/model/GameSettings.h"

#include "core/managers/AssetsManager.h"
#include "core/managers/LayoutManager.h"
#include "core/utils/TimerUtil.h"
#include "game/events/MapEvent.h"
#include "game/events/OpenAlertEvent.h"
#include "game/events/OpenPanelEvent.h"
#include "game/model/LevelsModel.h"
#include "game/model/TutorialsModel.h"
#include "game/model/UserModel.h"
#include "platform/anim/Juggler.h"
#include "platform/event/EventDispatcher.h"

#include <algorithm>
#include <cmath>

namespace game {

bool Map::ENABLE_LOCKS() { return GameSettings::current().mapLocks; }

bool Map::locksShown() const { return services_.switches().mapLocks; }

using platform::Point;
using platform::Value;

namespace {
// Owner of the delayed replays, which outlive any one map.
const int kPendingOwner = 0;
} // namespace

// The first and last section to show, both included, cut to the map's ends. A view 5 sections wide
// asks for ceil(2.5) + 1 = 4 on either side unless SECTIONS_AROUND is larger, so around centre 2
// of 10 sections that gives 0 to 6. With no sections the result is {0, -1}, a range that holds
// nothing.
std::pair<int, int> Map::sectionWindow(int count, int centre, double viewSections)
{
    if (count <= 0)
        return {0, -1};
    int around = SECTIONS_AROUND;
    // A view wider than the window would show black ground past it.
    if (std::isfinite(viewSections) && viewSections > 0)
        around = std::max(around, static_cast<int>(std::ceil(viewSections / 2)) + 1);
    return {std::max(0, centre - around), std::min(count - 1, centre + around)};
}

// Rounds to the nearest whole section: 10 sections at ratio 0.25 give floor(2.5 + 0.5) = 3. Ratio
// 1 gives 10, one past the last index, which sectionWindow accepts because it cuts the end of its
// range.
int Map::centreFor(int count, double ratio)
{
    if (count <= 0 || !std::isfinite(ratio))
        return 0;
    ratio = std::clamp(ratio, 0.0, 1.0);
    return static_cast<int>(std::floor(count * ratio + 0.5));
}

Map::Map(ViewServices services) : services_(std::move(services)) {}

// Marks kept in the levels model can outlast this map, so a new map finds the marker's place
// again; without a model they last only as long as this object.
LevelsModel::MapMarks& Map::marks() { return services_.models.levels ? services_.models.levels->mapMarks() : ownMarks_; }

Map::~Map()
{
    if (!isDisposed())
        dispose();
}

void Map::changeMap(int mapNo, const std::vector<PendingRequest>& pendingEvents)
{
    teardown();
    update(mapNo, pendingEvents);
}

void Map::update(int mapNo, const std::vector<PendingRequest>& pendingEvents)
{
    if (mapNo != currentMap_ || !built_) {
        teardown();
        currentMap_ = mapNo;
        build(mapNo);
    }
    refresh(pendingEvents);
}

void Map::build(int mapNo)
{
    const int count = services_.mapSections ? services_.mapSections(mapNo - 1) : 0;
    mapSections_.assign(static_cast<size_t>(std::max(count, 0)), nullptr);
    ground_ = std::make_shared<platform::Sprite>();
    groundBack_ = std::make_shared<platform::Quad>(std::max(count, 0) * SECTION_SIZE, SECTION_SIZE, 0x000000);
    ground_->addChild(groundBack_);
    addChild(ground_);
    levelLayer_ = std::make_shared<platform::Sprite>();
    addChild(levelLayer_);
    labelLayer_ = std::make_shared<platform::Sprite>();
    labelLayer_->setTouchable(false);
    addChild(labelLayer_);
    friendsLayer_ = std::make_shared<platform::Sprite>();
    addChild(friendsLayer_);

    const LevelsModel* levels = services_.models.levels;
    int highest = 0;
    if (levels && !levels->levels().empty())
        highest = levels->levels().rbegin()->first;
    // Indexed by level number, so slot 0 stays empty: a highest level of 12 makes 13 slots.
    // Numbers missing from the model stay null too.
    mapLevels_.assign(static_cast<size_t>(std::max(highest, 0) + 1), nullptr);
    if (levels)
        for (const auto& [no, vo] : levels->levels()) {
            if (no < 1 || !vo)
                continue;
            auto button = std::make_shared<MapLevel>(services_, vo, friendsLayer_, labelLayer_);
            // fitItems returns early while the scale is unchanged, so a new button has to take the
            // present one here.
            button->setItemScale(itemScale_);
            levelLayer_->addChild(button);
            mapLevels_[static_cast<size_t>(no)] = button;
        }
    if (locksShown() && levels)
        for (const auto& lock : levels->locks()) {
            if (!lock || lock->map != mapNo) {
                // A lock of another map keeps an empty slot, so the indices match those of
                // levels->locks().
                mapLocks_.push_back(nullptr);
                continue;
            }
            auto view = std::make_shared<MapLock>(services_, lock, levels->getLevel(lock->levelNo) == nullptr);
            view->setScale(itemScale_);
            addChild(view);
            mapLocks_.push_back(view);
        }
    moreLevels_ = std::make_shared<platform::Image>(services_.texture("moreLevels"));
    moreLevels_->setTouchable(false);
    core::LayoutManager::position(moreLevels_.get(), Value("MapScreen.moreLevelsSign"));
    moreLevels_->setVisible(false);
    levelLayer_->addChild(moreLevels_);
    if (auto* d = services_.dispatcher)
        d->on<OpenPanelEvent>(OpenPanelEvent::LEVEL_START_PANEL, this, [this](OpenPanelEvent& e) {
            onLevelStart(e.initObj.toInt32());
        });
    // Steps pointing at level buttons follow the map's scroll and scale.
    if (TutorialsModel* tutorials = services_.models.tutorials)
        tutorials->registerOrigin("map", this);
    built_ = true;
}

void Map::setItemsMaxScale(double most)
{
    itemsMaxScale_ = std::isfinite(most) && most > 0 ? most : 0;
    fitItems();
}

// Shrinks buttons and locks against the map's zoom so that the two scales together stop at
// itemsMaxScale_: at zoom 2 and a limit of 1.5 they get 0.75, and 2 * 0.75 = 1.5. A limit of 0
// means none.
void Map::fitItems()
{
    const float zoom = scaleY();
    const float k = itemsMaxScale_ > 0 && zoom > itemsMaxScale_ ? static_cast<float>(itemsMaxScale_) / zoom : 1.0f;
    if (k == itemScale_)
        return;
    itemScale_ = k;
    for (auto& level : mapLevels_)
        if (level)
            level->setItemScale(k);
    for (auto& lock : mapLocks_)
        if (lock)
            lock->setScale(k);
}

spMapLevel Map::levelButton(int level) const
{
    if (level < 1 || static_cast<size_t>(level) >= mapLevels_.size())
        return nullptr;
    return mapLevels_[static_cast<size_t>(level)];
}

// Must follow a build. The marker moves only when the next level's button has changed since the
// last refresh; the levels' stars and friends are brought up to date every time.
void Map::refresh(const std::vector<PendingRequest>& pendingEvents)
{
    const UserModel* user = services_.models.user;
    const LevelsModel* levels = services_.models.levels;
    const int next = user ? user->nextLevel() : 1;
    spMapLevel b = levelButton(next);
    if (b && b != maxLevel_) {
        std::optional<Point> from;
        if (maxLevel_) {
            // The marker may have gone to a level opened since; it still sets off from here.
            from = maxLevel_->myselfGlobalPos();
            if (!from)
                from = maxLevel_->lastMarkerPos();
            maxLevel_->hideCurrentLevel();
        }
        // One marker only: the one on a level opened through its start panel goes too.
        if (currentLevel_)
            currentLevel_->hideMyself();
        maxLevel_ = b;
        b->showCurrentLevel(from);
        currentLevel_ = b;
        LevelsModel::MapMarks& m = marks();
        // A newly reached level takes the marker and replaces the memory of an opened one.
        // Otherwise a rebuilt map puts the marker back on the level opened last: with 8 reached
        // and 3 opened, it ends up on 3.
        if (m.maxLevelNo != next) {
            m.maxLevelNo = next;
            m.currentLevelNo = next;
        } else if (m.currentLevelNo != 0) {
            if (spMapLevel opened = levelButton(m.currentLevelNo); opened && opened != b) {
                b->hideMyself();
                currentLevel_ = opened;
                opened->showMyself();
            }
        }
    }
    for (size_t i = 1; i < mapLevels_.size(); ++i)
        if (auto& level = mapLevels_[i]) {
            level->isActiveLevel(static_cast<int>(i) <= next);
            level->setVisible(true);
            level->updateLevelStars();
            level->updateMapFriends();
        }
    if (locksShown()) {
        const auto nextLock = levels ? levels->getNextLock() : nullptr;
        const bool finished = user && next == user->lastCompletedLevel();
        // A lock becomes active only when it is the next one and stands right after a level that
        // is both next and last completed: with both at 20, the lock at 21.
        for (auto& lock : mapLocks_)
            if (lock)
                lock->setActive(nextLock && lock->lockNo() == nextLock->lockNo && finished &&
                                lock->levelNo() == next + 1);
    }
    // The slots less one are the highest level number, so the sign shows once that level is
    // completed.
    if (moreLevels_)
        moreLevels_->setVisible(user && static_cast<int>(mapLevels_.size()) > 1 &&
                                user->maxCompletedLevel() == static_cast<int>(mapLevels_.size()) - 1);
    if (currentLevel_)
        if (auto sheet = sheet_.lock())
            sheet->autoZoom(currentLevelPos());
    fitItems();
    if (!pendingEvents.empty()) {
        // Not cancelled by a teardown: the events belong to the dispatcher, not to this map.
        // The services go along: the dispatcher outlives every map.
        services_.jug().delayCall(&kPendingOwner, PENDING_EVENTS_DELAY,
                                  [s = services_, events = pendingEvents] { executePendingEvents(s, events); });
    }
}

// Uses nothing of the map, only what it is given, so it still works when the map that asked is
// gone.
void Map::executePendingEvents(const ViewServices& services, const std::vector<PendingRequest>& events)
{
    if (!services.request)
        return;
    for (const PendingRequest& pending : events)
        services.request(pending.type, pending.data);
}

// Remembers the level whose start panel opened and moves the player's marker to it; maxLevel_
// stays as it is. A level with no button changes nothing.
void Map::onLevelStart(int level)
{
    spMapLevel b = levelButton(level);
    if (!b)
        return;
    marks().currentLevelNo = level;
    if (currentLevel_)
        currentLevel_->hideMyself();
    currentLevel_ = b;
    b->showMyself();
}

Point Map::currentLevelPos() const
{
    return currentLevel_ ? Point{currentLevel_->x(), currentLevel_->y()} : Point{};
}

void Map::updateSections(double scrollRatio)
{
    centralSection_ = centreFor(static_cast<int>(mapSections_.size()), scrollRatio);
    showCurrentSections();
}

int Map::displayedSections() const
{
    return static_cast<int>(std::count_if(mapSections_.begin(), mapSections_.end(), [](const auto& s) { return s != nullptr; }));
}

// Drops sections outside the window, shows those whose texture is ready and requests the others.
// It runs again after a finished load, and sends MAP_LOADED when there is nothing new to request.
void Map::showCurrentSections()
{
    if (!built_)
        return;
    core::AssetsManager* assets = services_.assets;
    if (!assets)
        return;
    // Read before this map's own names are queued, or they would count as someone else's.
    const bool othersQueued = assets->numQueuedAssets() > 0;
    const auto [first, last] = sectionWindow(static_cast<int>(mapSections_.size()), centralSection_, viewSections_);
    std::vector<std::string> collected;
    for (int i = 0; i < static_cast<int>(mapSections_.size()); ++i) {
        auto& slot = mapSections_[static_cast<size_t>(i)];
        const std::string name = SECTION_PREFIX + std::to_string(i + 1);
        if (i < first || i > last) {
            if (slot) {
                slot->removeFromParent(false);
                slot.reset();
            }
            continue;
        }
        if (slot)
            continue;
        if (auto tex = assets->getTexture(name)) {
            slot = std::make_shared<MapSection>(tex, SECTION_SIZE);
            slot->setPosition(static_cast<float>(i) * SECTION_SIZE - 1, 0);
            ground_->addChild(slot);
        } else if (std::find(loadQueue_.begin(), loadQueue_.end(), name) == loadQueue_.end()) {
            collected.push_back(name);
        }
    }
    if (collected.empty()) {
        MapEvent e(MapEvent::MAP_LOADED);
        services_.send(e);
        return;
    }
    for (const auto& n : collected) {
        loadQueue_.push_back(n);
        ++requests_[n];
    }
    assets->enqueueTextures(services_.imageFiles ? services_.imageFiles(collected, "atf") : collected);
    // The indicator only goes up for a load this map runs itself, so nobody else's queue can
    // leave it standing.
    if (othersQueued) {
        startJoinedLoad();
        return;
    }
    if (collected.size() > 2 && !indicator_) {
        services_.loading(true);
        // The flag pairs this with one loading(false), sent when the load ends or the map is torn
        // down, whichever comes first.
        indicator_ = true;
    }
    // Tested before the map is touched, as it may be gone or rebuilt by the time the load ends.
    std::weak_ptr<int> alive = life_;
    assets->loadQueue([this, alive](double p) {
        if (p < 1)
            return;
        if (alive.expired()) {
            return;
        }
        onSectionsLoaded();
    });
}

// For sections added to a queue that others had already begun to fill. Putting the check off with
// callLater gives the first owner time to start that queue; while a load runs the check repeats,
// and its delayed call belongs to this map, so teardown cancels it.
void Map::startJoinedLoad()
{
    std::weak_ptr<int> alive = life_;
    core::TimerUtil::callLater([this, alive] {
        if (alive.expired() || !built_)
            return;
        core::AssetsManager* a = services_.assets;
        if (!a || a->numQueuedAssets() == 0)
            return;
        // Whoever queued first has not started the queue the sections joined: once no load runs,
        // this map starts it, so no section waits for ever.
        if (a->isLoading()) {
            // Look again a little later: a call queued from a call-later flush would run in the
            // same flush.
            services_.jug().delayCall(this, JOINED_LOAD_RETRY, [this, alive] {
                if (!alive.expired())
                    startJoinedLoad();
            });
            return;
        }
        a->loadQueue([this, alive](double p) {
            if (p >= 1 && !alive.expired())
                onSectionsLoaded();
        });
    });
}

void Map::onSectionsLoaded()
{
    if (indicator_) {
        indicator_ = false;
        services_.loading(false);
    }
    core::AssetsManager* assets = services_.assets;
    // A name whose texture did not arrive stays in the list, so showCurrentSections does not ask
    // for it again and a missing file cannot cause endless loads.
    std::erase_if(loadQueue_, [assets](const std::string& n) { return assets && assets->hasTexture(n); });
    std::weak_ptr<int> alive = life_;
    core::TimerUtil::callLater([this, alive] {
        if (!alive.expired())
            showCurrentSections();
    });
}

// The ground's full length counts, whichever sections are loaded, so the size does not jump while
// scrolling; before a build the children decide.
platform::Rectangle Map::getBounds(const platform::DisplayObject* targetSpace)
{
    if (groundBack_)
        return groundBack_->getBounds(targetSpace);
    return Sprite::getBounds(targetSpace);
}

void Map::teardown()
{
    if (auto* d = services_.dispatcher)
        d->removeListenersOf(this);
    if (indicator_) {
        indicator_ = false;
        services_.loading(false);
    }
    // Ends the joined-load retries, whose owner is this map; replays of pending events run under
    // kPendingOwner and go on.
    services_.jug().removeDelayedCalls(this);
    // Callbacks of loads still running see a new life and do nothing.
    life_ = std::make_shared<int>(0);
    maxLevel_.reset();
    currentLevel_.reset();
    for (auto& l : mapLocks_)
        if (l)
            l->dispose();
    mapLocks_.clear();
    for (auto& l : mapLevels_)
        if (l)
            l->dispose();
    mapLevels_.clear();
    mapSections_.clear();
    loadQueue_.clear();
    removeChildren(0, -1, true);
    ground_.reset();
    levelLayer_.reset();
    labelLayer_.reset();
    friendsLayer_.reset();
    groundBack_.reset();
    moreLevels_.reset();
    // Makes the next update build again, and showCurrentSections return at once until then.
    built_ = false;
    currentMap_ = 0;
}

void Map::dispose()
{
    if (isDisposed())
        return;
    teardown();
    Sprite::dispose();
}

} // namespace game
