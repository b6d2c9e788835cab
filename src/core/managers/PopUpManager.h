#pragma once

#include "core/managers/LayersManager.h"
#include "core/ui/Panel.h"
#include "core/ui/PanelTransition.h"
#include "core/ui/ToolTip.h"
#include "platform/display/Quad.h"
#include "platform/display/TouchEvent.h"
#include "platform/value/Value.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Juggler;
}

namespace core {

class SoundsManager;

// Creates, opens, places, closes and removes the panels of one layer, with their tweens and
// sounds and one shared dimming quad under the topmost modal panel; also keeps the registry of
// hover tooltips.
class PopUpManager {
public:
    // The installed settings' dimming and panel sounds (UiSettings).
    static uint32_t BACKGROUND_SCREEN_COLOR();
    static float BACKGROUND_SCREEN_ALPHA();
    static const std::string& PANEL_OPEN_SOUND();
    static const std::string& PANEL_CLOSE_SOUND();
    static constexpr double SOUND_VOLUME = 0;
    static inline const PanelTransition PANEL_SLIDE_TOP = PanelTransition::slide(PanelTransition::Preset::SlideTop);
    static inline const PanelTransition PANEL_SLIDE_BOTTOM =
        PanelTransition::slide(PanelTransition::Preset::SlideBottom);
    static inline const PanelTransition PANEL_SLIDE_LEFT = PanelTransition::slide(PanelTransition::Preset::SlideLeft);
    static inline const PanelTransition PANEL_SLIDE_RIGHT =
        PanelTransition::slide(PanelTransition::Preset::SlideRight);
    static inline const PanelTransition PANEL_FADE = PanelTransition::single({{"alpha", 0}});

    using MakePanel = std::function<platform::spDisplayObject()>;
    using Sounds = std::optional<std::vector<std::string>>;

    // Both throw std::invalid_argument("Invalid layers manager parent") without a parent.
    PopUpManager(LayersManager* layers, int layer = LayersManager::PANELS_LAYER, bool followResize = true);
    explicit PopUpManager(platform::DisplayObjectContainer* container, bool followResize = true);
    ~PopUpManager();
    PopUpManager(const PopUpManager&) = delete;
    PopUpManager& operator=(const PopUpManager&) = delete;

    // The length of this manager's panel tweens, read when a panel opens.
    double TRANSITION_DURATION() const { return transitionDuration_; }
    void setTransitionDuration(double seconds) { transitionDuration_ = seconds; }

    // Null when make gives no panel.
    std::shared_ptr<Panel> createPanel(const MakePanel& make, std::optional<PanelTransition> transition = std::nullopt,
                                       const platform::Value& initObj = {},
                                       std::optional<platform::Point> offsets = std::nullopt,
                                       bool centerOnScreen = true, bool lockBackground = true,
                                       platform::DisplayObjectContainer* parent = nullptr, bool autoOpen = true,
                                       Sounds sounds = std::nullopt);
    template <typename P>
        requires std::derived_from<P, Panel>
    std::shared_ptr<P> createPanel(std::optional<PanelTransition> transition = std::nullopt,
                                   const platform::Value& initObj = {},
                                   std::optional<platform::Point> offsets = std::nullopt, bool centerOnScreen = true,
                                   bool lockBackground = true, platform::DisplayObjectContainer* parent = nullptr,
                                   bool autoOpen = true, Sounds sounds = std::nullopt)
    {
        return std::static_pointer_cast<P>(createPanel([] { return platform::spDisplayObject(std::make_shared<P>()); },
                                                       std::move(transition), initObj, offsets, centerOnScreen,
                                                       lockBackground, parent, autoOpen, std::move(sounds)));
    }

    // The frame that opens a panel (and most often builds it) makes what its draws will make,
    // and draws neither the panel nor the dim it brings: the next one, the first to draw them
    // over the whole screen, has only raster to do.
    void openPanel(Panel* panel);
    void closePanel(Panel* panel, bool remove = true);
    void removePanel(Panel* panel);
    // The first listed panel of the class (subclasses count).
    template <typename P>
    std::shared_ptr<P> getPanel() const
    {
        for (const auto& p : panels_)
            if (auto c = std::dynamic_pointer_cast<P>(p))
                return c;
        return nullptr;
    }
    void closeAllPanels();
    void resizePanel() {}

    void addBackgroundScreen();
    void removeBackgroundScreen();
    void resizeBackgroundScreen();
    const platform::spQuad& backgroundScreen() const { return quad_; }

    int lockingPanelsNo() const { return lockingPanels; }
    int panelsNo() const { return static_cast<int>(panels_.size()); }
    const std::vector<spPanel>& panels() const { return panels_; }
    // Where panels and hover tooltips are placed.
    platform::DisplayObjectContainer* referenceLayer() const;

    // Hover tooltips, one per target.
    void assignToolTip(ToolTipText text, platform::DisplayObject* target,
                       std::optional<std::string> align = std::nullopt,
                       std::optional<platform::Point> offset = std::nullopt, int fixedWidth = 0,
                       const platform::Value& style = {}, int padding = 0,
                       std::optional<Scale9Texture> texture = std::nullopt,
                       platform::DisplayObjectContainer* parent = nullptr);
    void assignCustomToolTip(const platform::spDisplayObject& bubble, platform::DisplayObject* target,
                            std::optional<std::string> align = std::nullopt,
                            std::optional<platform::Point> offset = std::nullopt,
                            platform::DisplayObjectContainer* parent = nullptr);
    platform::spDisplayObject getToolTip(platform::DisplayObject* target) const;
    void clearToolTip(platform::DisplayObject* target);

    int lockingPanels = 0;

    // The player of the panel sounds, handed in by the app's start-up; silent when null.
    SoundsManager* SOUNDS_MANAGER() const { return sounds_; }
    void setSoundsManager(SoundsManager* sounds) { sounds_ = sounds; }

private:
    double transitionDuration_ = 0.3;
    struct ToolTipEntry {
        platform::spDisplayObject bubble;
        std::string align;
        platform::Point offset;
        platform::DisplayObjectContainer* parent = nullptr;
        std::weak_ptr<platform::DisplayObject> target;
    };

    LayersManager* layers_ = nullptr;
    int layer_ = LayersManager::PANELS_LAYER;
    platform::DisplayObjectContainer* container_ = nullptr;
    // The panels' and tooltips' tweens; the installed settings' juggler at construction.
    platform::Juggler& juggler_;
    SoundsManager* sounds_ = nullptr;
    std::weak_ptr<platform::DisplayObject> resizeSource_;
    std::vector<spPanel> panels_;
    platform::spQuad quad_;
    std::map<platform::DisplayObject*, ToolTipEntry> toolTips_;

    void followResize();
    void onResize();
    void place(Panel& panel);
    void holdFirstFrame(Panel& panel, bool dimShown);
    void buildTransitions(Panel& panel);
    void playSound(const std::string& id);
    void addToLayer(const platform::spDisplayObject& object);
    void onToolTipTouch(platform::DisplayObject* target, platform::TouchEvent& e);
    void hideToolTip(ToolTipEntry& entry);
    void placeToolTip(ToolTipEntry& entry, const platform::Touch& touch);
};

} // namespace core
