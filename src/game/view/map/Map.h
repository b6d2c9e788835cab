#pragma once

#include "core/ui/TouchSheet.h"
#include "game/events/ScreenRequests.h"
#include "game/model/LevelsModel.h"
#include "game/view/ViewServices.h"
#include "game/view/map/MapLevel.h"
#include "game/view/map/MapLock.h"
#include "game/view/map/MapSection.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/value/Value.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace game {

// The level map: ground sections streamed around the scroll position, a button per level, the
// zone locks, the player's marker; refreshed from the player's progress. Pending events are
// records {type, data} sent on the shared dispatcher half a second after a refresh.
class Map : public platform::Sprite {
public:
    static constexpr float SECTION_SIZE = 1024;
    static constexpr int SECTIONS_AROUND = 2;
    static constexpr const char* SECTION_PREFIX = "map1-";
    static constexpr double PENDING_EVENTS_DELAY = 0.5;
    static constexpr double JOINED_LOAD_RETRY = 0.1;
    // The installed game settings' switches and currencies (GameSettings).
    static bool ENABLE_LOCKS();

    // First and last section index (0-based, inclusive) shown around the centre; the window is
    // widened when the view spans more sections than it holds. Empty (first > last) for no sections.
    static std::pair<int, int> sectionWindow(int count, int centre, double viewSections = 0);
    // The centre index for a scroll ratio: count x ratio to the nearest whole, halves up.
    static int centreFor(int count, double ratio);

    // The marker's places are kept by the levels model; a map without one keeps its own.
    explicit Map(ViewServices services);
    ~Map() override;
    void dispose() override;

    // The pending requests go out once, a moment after the map is up.
    void changeMap(int mapNo, const std::vector<PendingRequest>& pendingEvents = {});
    void update(int mapNo, const std::vector<PendingRequest>& pendingEvents = {});
    void updateSections(double scrollRatio);
    // How many sections wide the viewport is, in the map's own units.
    void setViewSections(double sections) { viewSections_ = sections; }
    // The sheet that holds the map; it centres the current level on every refresh.
    void setSheet(const std::shared_ptr<core::TouchSheet>& sheet) { sheet_ = sheet; }
    // The most the level buttons, locks and pictures on the map may grow with its zoom (a share
    // of their own size; 0: no limit). A tall stage zooms the ground in to fill its height, and
    // the buttons would grow with it.
    void setItemsMaxScale(double most);
    // Sizes the buttons, locks and pictures for the map's zoom at this moment.
    void fitItems();

    platform::Point currentLevelPos() const;
    MapLevel* currentLevel() const { return currentLevel_.get(); }
    int currentMap() const { return currentMap_; }

    // Only the ground counts: pictures reaching past it never widen the scroll range.
    platform::Rectangle getBounds(const platform::DisplayObject* targetSpace) override;

    const std::vector<spMapSection>& mapSections() const { return mapSections_; }
    const std::vector<spMapLevel>& mapLevels() const { return mapLevels_; }
    const std::vector<spMapLock>& mapLocks() const { return mapLocks_; }
    const std::vector<std::string>& loadQueue() const { return loadQueue_; }
    int centralSection() const { return centralSection_; }
    bool indicatorShown() const { return indicator_; }
    MapLevel* maxLevel() const { return maxLevel_.get(); }
    const platform::spImage& moreLevelsSign() const { return moreLevels_; }
    // How often each section file was asked for while this map lived.
    const std::map<std::string, int>& sectionRequests() const { return requests_; }
    int displayedSections() const;

private:
    ViewServices services_;
    LevelsModel::MapMarks ownMarks_;
    std::vector<spMapSection> mapSections_;
    std::vector<spMapLevel> mapLevels_;
    std::vector<spMapLock> mapLocks_;
    std::vector<std::string> loadQueue_;
    std::map<std::string, int> requests_;
    int centralSection_ = 0;
    int currentMap_ = 0;
    bool indicator_ = false;
    bool built_ = false;
    double viewSections_ = 0;
    double itemsMaxScale_ = 0;
    float itemScale_ = 1;
    spMapLevel maxLevel_, currentLevel_;
    platform::spSprite ground_, levelLayer_, labelLayer_;
    std::shared_ptr<platform::Sprite> friendsLayer_;
    platform::spQuad groundBack_;
    platform::spImage moreLevels_;
    std::weak_ptr<core::TouchSheet> sheet_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);

    void build(int mapNo);
    void teardown();
    void refresh(const std::vector<PendingRequest>& pendingEvents);
    void showCurrentSections();
    void onSectionsLoaded();
    void startJoinedLoad();
    void onLevelStart(int level);
    spMapLevel levelButton(int level) const;
    LevelsModel::MapMarks& marks();
    bool locksShown() const;
    static void executePendingEvents(const ViewServices& services, const std::vector<PendingRequest>& events);
};

using spMap = std::shared_ptr<Map>;

} // namespace game
