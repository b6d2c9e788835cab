#pragma once

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Point.h"
#include "platform/display/Sprite.h"

#include <vector>

namespace core {

// Stacked display layers on one root: a higher index draws above a lower one. Operations take
// the layer index last; a negative one means defaultLayer, and one that names no layer does
// nothing.
class LayersManager {
public:
    static constexpr int BACKGROUND_LAYER = 0;
    static constexpr int SCREENS_LAYER = 1;
    static constexpr int BARS_LAYER = 2;
    static constexpr int PANELS_LAYER = 3;
    static constexpr int TOP_LAYER = 4;

    // Throws std::invalid_argument without a root.
    explicit LayersManager(platform::DisplayObjectContainer* root, int count = 5);
    ~LayersManager();
    LayersManager(const LayersManager&) = delete;
    LayersManager& operator=(const LayersManager&) = delete;

    void initLayers(int count);
    void destroyLayers();
    void shiftLayer(int index, platform::Point point);
    platform::DisplayObjectContainer* getLayer(int index) const;
    int getLayerIndex(const platform::DisplayObject* container) const;
    int defaultLayer() const { return defaultLayer_; }
    void setDefaultLayer(int index) { defaultLayer_ = index; }
    int numLayers() const { return static_cast<int>(layers_.size()); }

    void addChild(const platform::spDisplayObject& object, int layer = -1);
    void addChildAt(const platform::spDisplayObject& object, int index, int layer = -1);
    void removeChild(platform::DisplayObject* object, int layer = -1);
    void removeChildAt(int index, int layer = -1);
    void removeLayerChildren(int layer = -1);
    void removeAllChildren();
    // -1 when the layer does not hold it, -2 when there is no such layer.
    int getChildIndex(const platform::DisplayObject* object, int layer = -1) const;
    platform::spDisplayObject getChildAt(int index, int layer = -1) const;
    // The lowest layer holding the object at any depth, or -1.
    int getChildLayer(const platform::DisplayObject* object) const;
    void swapChildren(platform::DisplayObject* a, platform::DisplayObject* b, int layer = -1);
    void swapChildrenAt(int i, int j, int layer = -1);
    bool contains(const platform::DisplayObject* object, int layer = -1) const;
    // -1 for no such layer.
    int numChildren(int layer = -1) const;
    void sendBackwards(platform::DisplayObject* object, int layer = -1);
    void bringForwards(platform::DisplayObject* object, int layer = -1);
    void sendToBack(platform::DisplayObject* object, int layer = -1);
    void bringToFront(platform::DisplayObject* object, int layer = -1);

private:
    platform::DisplayObjectContainer* root_;
    std::vector<platform::spSprite> layers_;
    int defaultLayer_ = 0;

    platform::DisplayObjectContainer* layerAt(int index) const;
};

} // namespace core
