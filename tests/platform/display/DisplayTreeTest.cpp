/*
 * Checks the display tree without drawing anything: bounds, transforms, hit tests, child lists,
 * events, disposal and the frame step. Shapes are placed under containers, and results are
 * compared in the space of the object itself, its parent, an ancestor or a sibling branch. Touches
 * enter at the stage and are handed down to the children, while bubbling events travel from the
 * target upwards. Disposed objects stay in memory until flushDisposals(), so tests that dispose
 * must flush.
 */
#include "platform/display/DisplayEvents.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace platform;

namespace {

constexpr float pi = std::numbers::pi_v<float>;

// Compares with a small tolerance, because rotation by a float pi leaves rounding errors in the
// corners.
void expectRect(const Rectangle& r, float x, float y, float w, float h)
{
    EXPECT_NEAR(r.x, x, 1e-3);
    EXPECT_NEAR(r.y, y, 1e-3);
    EXPECT_NEAR(r.width, w, 1e-3);
    EXPECT_NEAR(r.height, h, 1e-3);
}

} // namespace

TEST(DisplayBounds, TransformsOfALeafInItsParentSpace)
{
    // The fields are position, pivot, scale and rotation in radians, followed by the box expected
    // in the parent's space.
    struct Case {
        const char* what;
        float x, y, px, py, sx, sy, rot;
        Rectangle expected;
    };
    // A corner is taken relative to the pivot, scaled, rotated and then moved to the position. For
    // the double mirror, x = 0 gives (0 - 50) * -2 + 100 = 200 and x = 100 gives 0, so the box
    // spans 0 to 200. A quarter turn sends (x, y) to (-y, x), which is why the plain one extends
    // to the left of the origin.
    const Case cases[] = {
        {"plain", 10, 20, 0, 0, 1, 1, 0, {10, 20, 100, 50}},
        {"pivot", 10, 20, 50, 25, 1, 1, 0, {-40, -5, 100, 50}},
        {"scaled", 0, 0, 0, 0, 2, 0.5f, 0, {0, 0, 200, 25}},
        {"mirrored x", 0, 0, 0, 0, -1, 1, 0, {-100, 0, 100, 50}},
        {"mirrored both about pivot", 100, 100, 50, 25, -2, -2, 0, {0, 50, 200, 100}},
        {"quarter turn", 0, 0, 0, 0, 1, 1, pi / 2, {-50, 0, 50, 100}},
        {"quarter turn about centre", 0, 0, 50, 25, 1, 1, pi / 2, {-25, -50, 50, 100}},
        {"half turn mirrored", 0, 0, 0, 0, -1, 1, pi, {0, -50, 100, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto parent = std::make_shared<Sprite>();
        auto q = std::make_shared<Quad>(100, 50);
        parent->addChild(q);
        q->setPosition(c.x, c.y);
        q->setPivot(c.px, c.py);
        q->setScaleX(c.sx);
        q->setScaleY(c.sy);
        q->setRotation(c.rot);
        expectRect(q->getBounds(parent.get()), c.expected.x, c.expected.y, c.expected.width, c.expected.height);
        // Width and height are those of the box in the parent's space, so a quarter turn swaps
        // them and a mirror leaves them positive.
        EXPECT_NEAR(q->width(), c.expected.width, 1e-3);
        EXPECT_NEAR(q->height(), c.expected.height, 1e-3);
    }
}

TEST(DisplayBounds, NestedContainersAndOtherSpaces)
{
    auto root = std::make_shared<Sprite>();
    auto a = std::make_shared<Sprite>();
    auto b = std::make_shared<Sprite>();
    auto q = std::make_shared<Quad>(10, 10);
    root->addChild(a);
    a->addChild(b);
    b->addChild(q);
    a->setPosition(100, 0);
    a->setRotation(pi / 2);
    b->setScale(2);
    q->setPosition(5, 0);
    // In a's space the quad spans x 10..30; a's quarter turn maps x to y.
    expectRect(q->getBounds(a.get()), 10, 0, 20, 20);
    // The turn and move of a send (x, y) to (100 - y, x). The span x 10..30, y 0..20 in its space
    // therefore becomes x 80..100, y 10..30 in the root.
    expectRect(q->getBounds(root.get()), 80, 10, 20, 20);
    // A container has no extent of its own; its box is that of its contents, here the one quad.
    expectRect(a->getBounds(root.get()), 80, 10, 20, 20);
    // Seen from a sibling branch.
    auto other = std::make_shared<Sprite>();
    root->addChild(other);
    other->setPosition(50, 50);
    // The path goes up to the shared root and down again, so the sibling's offset of 50 is taken
    // from both coordinates: 80 - 50 and 10 - 50.
    expectRect(q->getBounds(other.get()), 30, -40, 20, 20);
    // In its own space an object ignores its own position and whatever its ancestors do.
    expectRect(q->getBounds(q.get()), 0, 0, 10, 10);
    // An empty container is a point at its origin.
    auto empty = std::make_shared<Sprite>();
    root->addChild(empty);
    empty->setPosition(7, 8);
    expectRect(empty->getBounds(root.get()), 7, 8, 0, 0);
}

TEST(DisplayBounds, ClipRectLimitsBounds)
{
    auto box = std::make_shared<Sprite>();
    auto q = std::make_shared<Quad>(100, 100);
    box->addChild(q);
    // The clip lies wholly inside the quad, so the reported box is the clip itself and not the 100
    // x 100 content.
    box->setClipRect(Rectangle(10, 10, 30, 20));
    expectRect(box->getBounds(box.get()), 10, 10, 30, 20);
}

TEST(DisplayTransform, LocalGlobalRoundTripAndMatrixSetGet)
{
    auto stage = std::make_shared<Stage>(400, 400);
    auto a = std::make_shared<Sprite>();
    auto q = std::make_shared<Quad>(20, 20);
    stage->addChild(a);
    a->addChild(q);
    a->setPosition(100, 50);
    // The mirror and uneven scale make the inverse depend on the order of scaling and rotation,
    // which a plain move would not reveal.
    a->setScaleX(-2);
    a->setRotation(0.3f);
    q->setPivot(10, 10);
    q->setRotation(-1.1f);
    q->setPosition(3, 4);
    Point g = q->localToGlobal({10, 10});
    Point back = q->globalToLocal(g);
    EXPECT_NEAR(back.x, 10, 1e-3);
    EXPECT_NEAR(back.y, 10, 1e-3);
    // The pivot lands on the position in the parent's space.
    Point inA = a->globalToLocal(g);
    EXPECT_NEAR(inA.x, 3, 1e-3);
    EXPECT_NEAR(inA.y, 4, 1e-3);

    // Matrices are compared instead of scale and rotation, since the split is not unique: scales
    // (-1, 0.5) at an angle equal scales (1, -0.5) at that angle plus half a turn.
    for (float sx : {1.0f, -1.0f, 2.5f}) {
        for (float rot : {0.0f, 0.7f, -2.0f}) {
            auto o = std::make_shared<Quad>(10, 10);
            o->setPivot(2, 3);
            o->setPosition(11, -7);
            o->setScaleX(sx);
            o->setScaleY(0.5f);
            o->setRotation(rot);
            Matrix m = o->transformationMatrix();
            auto p = std::make_shared<Quad>(10, 10);
            // The matrix holds just the combined translation, not the pivot, so p needs the same
            // pivot before it takes the matrix over.
            p->setPivot(2, 3);
            p->setTransformationMatrix(m);
            EXPECT_TRUE(p->transformationMatrix().approxEquals(m)) << sx << " " << rot;
        }
    }
}

TEST(DisplayTransform, WidthAndHeightSettersScale)
{
    auto parent = std::make_shared<Sprite>();
    auto q = std::make_shared<Quad>(50, 20);
    parent->addChild(q);
    // The setter turns a wanted size into a scale: 100 over the unscaled width of 50.
    q->setWidth(100);
    EXPECT_FLOAT_EQ(q->scaleX(), 2);
    q->setScaleX(-1);
    q->setWidth(25);
    EXPECT_FLOAT_EQ(q->scaleX(), -0.5f); // keeps the mirror
    // A flat object has a current height of 0, so the new scale cannot come from a ratio of
    // heights. It has to start from the unscaled 20, giving 40 / 20 = 2.
    q->setScaleY(0);
    q->setHeight(40);
    EXPECT_FLOAT_EQ(q->scaleY(), 2);
    q->setRotation(pi / 2);
    // After a quarter turn the width seen by the parent is the scaled height, 20 * 2.
    EXPECT_NEAR(q->width(), 40, 1e-3);
}

TEST(DisplayHitTest, RotationNegativeScaleAndTouchability)
{
    auto stage = std::make_shared<Stage>(500, 500);
    auto holder = std::make_shared<Sprite>();
    auto q = std::make_shared<Quad>(100, 20);
    stage->addChild(holder);
    holder->addChild(q);
    holder->setPosition(200, 200);
    q->setRotation(pi / 2); // spans x -20..0, y 0..100 in holder space
    // In holder space the point is (-10, 50), inside the turned quad. The next one is (10, 50),
    // which misses it and falls through to the stage.
    EXPECT_EQ(stage->hitTest({190, 250}), q.get());
    EXPECT_EQ(stage->hitTest({210, 250}), stage.get());
    q->setRotation(0);
    q->setScaleX(-1); // spans x -100..0
    EXPECT_EQ(stage->hitTest({150, 210}), q.get());
    EXPECT_EQ(stage->hitTest({250, 210}), stage.get());
    q->setTouchable(false);
    // An untouchable object lets the touch pass, and the stage answers when nothing above it does.
    EXPECT_EQ(stage->hitTest({150, 210}), stage.get());
    q->setTouchable(true);
    holder->setVisible(false);
    EXPECT_EQ(stage->hitTest({150, 210}), stage.get());
    holder->setVisible(true);
    holder->setClipRect(Rectangle(-50, 0, 50, 20));
    // The clip leaves x -50..0 of a quad that spans -100..0. The point 160 is -40 in holder space
    // and hits, while 140 is -60: still on the quad but cut away.
    EXPECT_EQ(stage->hitTest({160, 210}), q.get());
    EXPECT_EQ(stage->hitTest({140, 210}), stage.get());

    // The topmost child wins; an untouchable container hides its children.
    auto top = std::make_shared<Quad>(1000, 1000);
    // Added last, this quad is drawn on top and covers the whole stage, so it wins until it is
    // made untouchable.
    stage->addChild(top);
    EXPECT_EQ(stage->hitTest({160, 210}), top.get());
    top->setTouchable(false);
    EXPECT_EQ(stage->hitTest({160, 210}), q.get());
}

// A child squashed flat covers no area: it takes no touch anywhere, not even at its own origin,
// and the touch reaches what lies beneath.
TEST(DisplayHitTest, AFlatChildTakesNoTouch)
{
    struct Case {
        const char* what;
        float sx, sy;
    };
    // A zero scale gives a matrix without an inverse, so a point cannot be carried into the
    // child's own space in the usual way.
    for (const Case& c : {Case{"no width", 0, 1}, Case{"no height", 1, 0}, Case{"neither", 0, 0}}) {
        SCOPED_TRACE(c.what);
        auto stage = std::make_shared<Stage>(500, 500);
        // Covers the whole stage, so each point tried has a definite object to fall through to.
        auto under = std::make_shared<Quad>(500, 500);
        auto holder = std::make_shared<Sprite>();
        auto flat = std::make_shared<Quad>(100, 20);
        stage->addChild(under);
        stage->addChild(holder);
        holder->addChild(flat);
        holder->setPosition(200, 200);
        flat->setScaleX(c.sx);
        flat->setScaleY(c.sy);
        // The points are the flat child's own origin, a spot it would cover at full size, and two
        // places far from it.
        for (const Point p : {Point{200, 200}, Point{250, 210}, Point{10, 10}, Point{490, 490}})
            EXPECT_EQ(stage->hitTest(p), under.get()) << p.x << "," << p.y;
    }
}

TEST(DisplayHitTest, OverridablePerObject)
{
    struct Round : Quad {
        Round() : Quad(100, 100) {}
        // The centre is given in the quad's own space, and a point on the rim still counts.
        // Returning null passes the touch on: (3, 3) is about 66 from the centre, so the corner of
        // the box belongs to the stage.
        DisplayObject* hitTest(Point p) override
        {
            Point c = p - Point(50, 50);
            return c.length() <= 50 ? this : nullptr;
        }
    };
    auto stage = std::make_shared<Stage>(200, 200);
    auto r = std::make_shared<Round>();
    stage->addChild(r);
    EXPECT_EQ(stage->hitTest({50, 50}), r.get());
    EXPECT_EQ(stage->hitTest({3, 3}), stage.get());
}

TEST(DisplayChildren, ListOperations)
{
    auto box = std::make_shared<Sprite>();
    // Keeps its own reference to each child in creation order, so q[i] stays valid and keeps its
    // meaning however the box is reordered or emptied.
    std::vector<spDisplayObject> q;
    for (int i = 0; i < 4; ++i) {
        q.push_back(std::make_shared<Quad>(1, 1));
        q.back()->setName("q" + std::to_string(i));
        box->addChild(q.back());
    }
    auto names = [&] {
        std::string s;
        for (auto& c : box->children())
            s += c->name() + " ";
        return s;
    };
    EXPECT_EQ(names(), "q0 q1 q2 q3 ");
    // Adding a child that is already in the list moves it instead of listing it twice.
    box->addChildAt(q[3], 0);
    EXPECT_EQ(names(), "q3 q0 q1 q2 ");
    box->swapChildren(q[3].get(), q[2].get());
    EXPECT_EQ(names(), "q2 q0 q1 q3 ");
    // The index is the place the child ends up in once it has been taken out: q2 leaves place 0,
    // the others close up, and it goes in last.
    box->setChildIndex(q[2].get(), 3);
    EXPECT_EQ(names(), "q0 q1 q3 q2 ");
    box->sortChildren([](const spDisplayObject& a, const spDisplayObject& b) { return a->name() < b->name(); });
    EXPECT_EQ(names(), "q0 q1 q2 q3 ");
    EXPECT_EQ(box->getChildIndex(q[2].get()), 2);
    EXPECT_EQ(box->getChildByName("q1"), q[1]);
    // A negative index counts from the end. Reading outside the list yields null, whereas removing
    // outside it throws.
    EXPECT_EQ(box->getChildAt(-1), q[3]);
    EXPECT_EQ(box->getChildAt(9), nullptr);
    box->removeChildAt(1);
    EXPECT_EQ(names(), "q0 q2 q3 ");
    EXPECT_EQ(q[1]->parent(), nullptr);

    // Moving to another parent takes it from the first; deep contains.
    auto other = std::make_shared<Sprite>();
    auto inner = std::make_shared<Sprite>();
    other->addChild(inner);
    inner->addChild(q[0]);
    // q[0] has left for inner and q1 was removed earlier, so q2 and q3 remain.
    EXPECT_EQ(box->numChildren(), 2);
    EXPECT_TRUE(other->contains(q[0].get()));
    EXPECT_TRUE(other->contains(other.get()));
    EXPECT_FALSE(inner->contains(other.get()));
    // Other already holds inner, so this would close a loop in the tree; it is refused with an
    // exception.
    EXPECT_THROW(inner->addChild(other), std::invalid_argument);
    EXPECT_THROW(box->removeChildAt(5), std::out_of_range);
    box->removeChildren();
    EXPECT_EQ(box->numChildren(), 0);
}

TEST(DisplayEvents, StageEventsOnAddAndRemove)
{
    auto stage = std::make_shared<Stage>(100, 100);
    auto branch = std::make_shared<Sprite>();
    auto leaf = std::make_shared<Quad>(1, 1);
    branch->addChild(leaf);
    std::vector<std::string> log;
    for (auto* o : {static_cast<DisplayObject*>(branch.get()), static_cast<DisplayObject*>(leaf.get())})
        for (auto* type : {&DisplayEvents::ADDED, &DisplayEvents::ADDED_TO_STAGE, &DisplayEvents::REMOVED,
                           &DisplayEvents::REMOVED_FROM_STAGE})
            o->addEventListener(*type, [&log, o, type, &leaf](Event& e) {
                log.push_back(std::string(o == leaf.get() ? "leaf " : "branch ") + *type +
                              (e.target() == static_cast<EventDispatcher*>(leaf.get()) ? "@leaf" : ""));
            });
    log.clear();
    stage->addChild(branch);
    // The leaf gets no "added", as its own parent did not change. The stage notice goes to each
    // object separately and does not bubble, or the branch would also log one with "@leaf".
    EXPECT_EQ(log, (std::vector<std::string>{"branch added", "branch addedToStage", "leaf addedToStage@leaf"}));
    log.clear();
    branch->removeChild(leaf);
    // "removed" bubbles: the branch hears its child's.
    EXPECT_EQ(log, (std::vector<std::string>{"leaf removed@leaf", "branch removed@leaf", "leaf removedFromStage@leaf"}));
    EXPECT_EQ(leaf->stage(), nullptr);
    EXPECT_EQ(branch->stage(), stage.get());
}

TEST(DisplayEvents, BubblingStopsAndListenersChangeDuringDispatch)
{
    auto top = std::make_shared<Sprite>();
    auto mid = std::make_shared<Sprite>();
    auto leaf = std::make_shared<Quad>(1, 1);
    top->addChild(mid);
    mid->addChild(leaf);
    std::vector<std::string> log;
    bool stopAtMid = false;
    leaf->addEventListener("poke", [&](Event& e) {
        log.push_back("leaf");
        EXPECT_EQ(e.currentTarget(), static_cast<EventDispatcher*>(leaf.get()));
        // Added during the dispatch: runs from the next one on.
        leaf->addEventListener("poke", [&](Event&) { log.push_back("late"); }, &log);
    });
    mid->addEventListener("poke", [&](Event& e) {
        log.push_back("mid");
        EXPECT_EQ(e.target(), static_cast<EventDispatcher*>(leaf.get()));
        if (stopAtMid)
            e.stopPropagation();
        top->removeEventListeners("poke"); // removed before its turn: it does not run
    });
    top->addEventListener("poke", [&](Event&) { log.push_back("top"); });
    Event e("poke", true);
    leaf->dispatchEvent(e);
    EXPECT_EQ(log, (std::vector<std::string>{"leaf", "mid"}));
    log.clear();
    // The first dispatch removed the listener on top, so it is put back; otherwise the second run
    // could not show that stopping the event keeps top from hearing it.
    top->addEventListener("poke", [&](Event&) { log.push_back("top"); });
    stopAtMid = true;
    // Drops the listener added by the first dispatch, which would otherwise log "late" now.
    leaf->removeListenersOf(&log);
    Event e2("poke", true);
    // False tells the caller that the event was stopped on its way.
    EXPECT_FALSE(leaf->dispatchEvent(e2));
    EXPECT_EQ(log, (std::vector<std::string>{"leaf", "mid"}));
    Event quiet("poke", false);
    log.clear();
    // The second dispatch registered another late listener, so it is cleared again before the
    // count is taken.
    leaf->removeListenersOf(&log);
    leaf->dispatchEvent(quiet);
    EXPECT_EQ(log.size(), 1u); // not bubbling: the leaf only
}

TEST(DisplayDisposal, DisposingItsOwnPanelInsideAHandlerIsSafe)
{
    auto stage = std::make_shared<Stage>(100, 100);
    auto panel = std::make_shared<Sprite>();
    auto button = std::make_shared<Quad>(10, 10);
    panel->addChild(button);
    stage->addChild(panel);
    // A weak reference shows whether the panel is still alive without keeping it alive.
    std::weak_ptr<Sprite> weakPanel = panel;
    std::vector<DisplayObject*> hooked;
    auto hook = DisplayObject::addDisposeHook([&](DisplayObject& o) { hooked.push_back(&o); });
    int laterListener = 0;
    button->addEventListener("triggered", [&](Event&) {
        auto p = weakPanel.lock();
        // Disposal covers the whole subtree, which is why the hook sees two objects, the panel and
        // the button.
        p->removeFromParent(true);
        // Still valid memory for the rest of the handler.
        EXPECT_TRUE(button->isDisposed());
        // Removal cuts the link between stage and panel, while the links inside the removed
        // subtree stay in place.
        EXPECT_EQ(button->parent(), p.get());
    });
    button->addEventListener("triggered", [&](Event&) { ++laterListener; });
    // Leaves the stage as the panel's remaining owner. When the handler takes it off the stage,
    // what keeps it alive after the handler returns is the queue of pending disposals.
    panel.reset();
    Event e("triggered", true);
    button->dispatchEvent(e);
    EXPECT_EQ(laterListener, 0); // no callback runs on a disposed object
    EXPECT_EQ(hooked.size(), 2u);
    EXPECT_EQ(stage->numChildren(), 0);
    EXPECT_FALSE(weakPanel.expired()); // held until the frame ends
    DisplayObject::flushDisposals();
    EXPECT_TRUE(weakPanel.expired());
    // The hook captures a local by reference and is registered for all display objects, so it must
    // not outlive this test.
    DisplayObject::removeDisposeHook(hook);
}

TEST(DisplayFrame, EnterFrameReachesListenersOnStageOnly)
{
    auto stage = std::make_shared<Stage>(100, 100);
    auto on = std::make_shared<Sprite>();
    auto off = std::make_shared<Sprite>();
    stage->addChild(on);
    double seen = 0;
    int offCount = 0;
    on->on<EnterFrameEvent>(DisplayEvents::ENTER_FRAME, nullptr, [&](EnterFrameEvent& e) {
        seen += e.passedTime();
        // The receivers of a frame are settled before its listeners run, so the object added here
        // misses the first step. In the second step the same call meets a child that is already
        // present.
        stage->addChild(off); // joins from the next frame on
    });
    off->addEventListener(DisplayEvents::ENTER_FRAME, [&](Event&) { ++offCount; });
    stage->advanceTime(0.5);
    EXPECT_DOUBLE_EQ(seen, 0.5);
    EXPECT_EQ(offCount, 0);
    stage->advanceTime(0.25);
    EXPECT_EQ(offCount, 1);
}
