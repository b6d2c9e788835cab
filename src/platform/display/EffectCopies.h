#pragma once

#include "platform/display/ColorEffect.h"
#include "platform/display/DrawList.h"
#include "platform/display/Matrix.h"

#include <memory>
#include <vector>

namespace platform {

class DisplayObject;

// The grey and white copies of the textures that objects on the stage will be drawn with under
// a colour effect later (a button's pressed highlight, its greyed look). The first draw with an
// effect makes the rows it reads, and the first of an atlas page makes the page's copy: a few
// milliseconds that would land in the frame of a touch. Objects asked for here have them made in
// idle frames instead: nobody touching, and QUIET_SECONDS after the last touch and after the
// last object asked for (a screen or panel just built), one object a frame. An object drawn with
// its effect before then makes what it needs as it draws.
class EffectCopies {
public:
    static constexpr double QUIET_SECONDS = 0.5;

    // The copies the effect needs (none for one that only darkens) of what object draws.
    void want(const std::shared_ptr<DisplayObject>& object, const ColorEffect& effect);
    // One frame of the stage; touched: a touch was down or went down or up since the last frame.
    void advance(double seconds, bool touched);
    size_t pending() const { return queue_.size(); }

    // Makes now the copies the effect needs of what object draws.
    static void prepare(DisplayObject& object, const ColorEffect& effect, DrawList& scratch);
    // Draws object, shown and opaque even when it is not, with root over a target of that size
    // into scratch, and empties it: what a draw makes as it goes (copies, labels' pictures) is
    // made now. Its visibility and alpha are put back.
    static void drawAhead(DisplayObject& object, const Matrix& root, int width, int height, DrawList& scratch);

private:
    struct Wanted {
        std::weak_ptr<DisplayObject> object;
        ColorEffect effect;
    };
    std::vector<Wanted> queue_;
    double quiet_ = 0;
    DrawList scratch_;
};

} // namespace platform
