/*
 * Keeps a row of sprites under one root container and directs child operations to one of them by
 * its number. Nearly all calls find their layer through layerAt, where a negative number means the
 * default layer, and do nothing or return a marker value when there is none. Calls that move or
 * remove a given object first check that it is a direct child of that layer. The layers are held
 * both here and by the root, so taking them down has to release both.
 */
#include "core/managers/LayersManager.h"

#include <stdexcept>

namespace core {

using platform::DisplayObject;
using platform::DisplayObjectContainer;

LayersManager::LayersManager(DisplayObjectContainer* root, int count) : root_(root)
{
    // Checked before initLayers, which adds the new layers to the root straight away.
    if (!root_)
        throw std::invalid_argument("LayersManager: Invalid root level");
    initLayers(count);
}

LayersManager::~LayersManager() = default;

DisplayObjectContainer* LayersManager::layerAt(int index) const
{
    if (index < 0)
        index = defaultLayer_;
    // Also catches a default layer that is itself negative or past the end, as any number is once
    // destroyLayers has emptied the list.
    if (index < 0 || index >= static_cast<int>(layers_.size()))
        return nullptr;
    return layers_[index].get();
}

void LayersManager::initLayers(int count)
{
    // The old layers go first, so a second call replaces the set instead of adding to it, and
    // layer pointers handed out earlier no longer belong to this manager. A count of zero or less
    // leaves no layers.
    destroyLayers();
    for (int i = 0; i < count; ++i) {
        auto layer = std::make_shared<platform::Sprite>();
        root_->addChild(layer);
        layers_.push_back(layer);
    }
}

void LayersManager::destroyLayers()
{
    for (auto& layer : layers_) {
        if (!layer)
            continue;
        // Emptied explicitly, so the children are detached even if other code still holds the
        // layer.
        layer->removeChildren();
        // A layer that was moved to another parent is not the root's to remove.
        if (layer->parent() == root_)
            root_->removeChild(layer.get());
    }
    layers_.clear();
}

void LayersManager::shiftLayer(int index, platform::Point point)
{
    if (auto* l = layerAt(index))
        l->setPosition(point.x, point.y);
}

DisplayObjectContainer* LayersManager::getLayer(int index) const { return layerAt(index); }

int LayersManager::getLayerIndex(const DisplayObject* container) const
{
    // Compares with the layers themselves, not their contents: an object inside a layer gives -1.
    // getChildLayer answers that other question.
    for (size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i].get() == container)
            return static_cast<int>(i);
    return -1;
}

void LayersManager::addChild(const platform::spDisplayObject& object, int layer)
{
    auto* l = layerAt(layer);
    if (!l || !object)
        return;
    l->addChild(object);
}

void LayersManager::addChildAt(const platform::spDisplayObject& object, int index, int layer)
{
    auto* l = layerAt(layer);
    if (!l || !object)
        return;
    // An object already in this layer is only moved to the index, not added a second time.
    if (object->parent() == l) {
        l->setChildIndex(object.get(), index);
        return;
    }
    l->addChildAt(object, index);
}

void LayersManager::removeChild(DisplayObject* object, int layer)
{
    auto* l = layerAt(layer);
    // An object in another layer, or deeper inside a child of this one, is left where it is.
    if (l && object && object->parent() == l)
        l->removeChild(object);
}

void LayersManager::removeChildAt(int index, int layer)
{
    auto* l = layerAt(layer);
    if (l && index >= 0 && index < l->numChildren())
        l->removeChildAt(index);
}

void LayersManager::removeLayerChildren(int layer)
{
    if (auto* l = layerAt(layer))
        l->removeChildren();
}

void LayersManager::removeAllChildren()
{
    // Only the contents go; the layers stay under the root and keep their numbers.
    for (auto& l : layers_)
        if (l)
            l->removeChildren();
}

int LayersManager::getChildIndex(const DisplayObject* object, int layer) const
{
    auto* l = layerAt(layer);
    if (!l)
        return -2;
    // -2 means there is no such layer, while -1 stands for a null object, so callers can tell the
    // two apart.
    return object ? l->getChildIndex(object) : -1;
}

platform::spDisplayObject LayersManager::getChildAt(int index, int layer) const
{
    auto* l = layerAt(layer);
    if (!l || index < 0 || index >= l->numChildren())
        return nullptr;
    return l->getChildAt(index);
}

int LayersManager::getChildLayer(const DisplayObject* object) const
{
    if (!object)
        return -1;
    // The identity test keeps a layer from being reported as its own content, whether or not
    // contains counts the container itself.
    for (size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i].get() != object && layers_[i]->contains(object))
            return static_cast<int>(i);
    return -1;
}

void LayersManager::swapChildren(DisplayObject* a, DisplayObject* b, int layer)
{
    auto* l = layerAt(layer);
    // Both objects must be direct children of this same layer; a swap across layers does nothing.
    if (l && a && b && a->parent() == l && b->parent() == l)
        l->swapChildren(a, b);
}

void LayersManager::swapChildrenAt(int i, int j, int layer)
{
    auto* l = layerAt(layer);
    if (l && i >= 0 && j >= 0 && i < l->numChildren() && j < l->numChildren())
        l->swapChildrenAt(i, j);
}

bool LayersManager::contains(const DisplayObject* object, int layer) const
{
    auto* l = layerAt(layer);
    return l && object && object != l && l->contains(object);
}

int LayersManager::numChildren(int layer) const
{
    auto* l = layerAt(layer);
    // -1 tells a missing layer from an empty one, which gives 0.
    return l ? l->numChildren() : -1;
}

void LayersManager::sendBackwards(DisplayObject* object, int layer)
{
    auto* l = layerAt(layer);
    if (!l || !object || object->parent() != l)
        return;
    int i = l->getChildIndex(object);
    // Trades places with the neighbour just below: index 2 becomes 1, and an object at 0 stays.
    if (i > 0)
        l->swapChildrenAt(i, i - 1);
}

void LayersManager::bringForwards(DisplayObject* object, int layer)
{
    auto* l = layerAt(layer);
    if (!l || !object || object->parent() != l)
        return;
    int i = l->getChildIndex(object);
    // The upper neighbour must exist: among four children index 2 becomes 3, and index 3 stays.
    if (i >= 0 && i + 1 < l->numChildren())
        l->swapChildrenAt(i, i + 1);
}

void LayersManager::sendToBack(DisplayObject* object, int layer)
{
    auto* l = layerAt(layer);
    if (l && object && object->parent() == l)
        l->setChildIndex(object, 0);
}

void LayersManager::bringToFront(DisplayObject* object, int layer)
{
    auto* l = layerAt(layer);
    // The object is itself counted among the children, so the last index is one less than their
    // number: 3 when there are four.
    if (l && object && object->parent() == l)
        l->setChildIndex(object, l->numChildren() - 1);
}

} // namespace core
