// The scene graph: transforms, children, z-order, tags, visibility, opacity and hit safety.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "engine/media/DrawList.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/support/EngineFixture.h"

using namespace engine;
using enginetest::EngineFixture;

// Exercises the scene graph on small trees: converting points, drawing in order, adding and
// removing children, and passing opacity and colour down. Except for the first test, which resets
// the director and needs no scene, the tests use a fixture that runs an empty scene. Draw order is
// read from real drawing: small quad nodes put their id into the red channel, and a helper visits
// the scene and collects the ids. Tests that check reference counts or destruction call tick()
// beforehand, because new nodes are also held by the autorelease pool until that pass.
TEST(NodeSmoke, ChildrenSortByZThenInsertion) {
    Director::getInstance()->reset();
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    parent->addChild(a, 1);
    parent->addChild(b, -1);
    parent->addChild(c, 1);
    ASSERT_EQ(parent->getChildren().size(), 3u);
    // Insertion order was a, b, c with z 1, -1, 1: b moves to the front, and the tie between a and
    // c keeps the order in which they were added.
    EXPECT_EQ(parent->getChildren()[0], b);
    EXPECT_EQ(parent->getChildren()[1], a);
    EXPECT_EQ(parent->getChildren()[2], c);
    EXPECT_EQ(a->getTag(), Node::INVALID_TAG);
}

namespace {

class NodeTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene_ = runEmptyScene();
    }
    // The node joins the tree at once, under the scene if no parent is given, so the raw pointer
    // stays good as long as the parent keeps the child.
    Node* box(float w, float h, Node* parent = nullptr) {
        Node* n = Node::create();
        n->setContentSize(Size(w, h));
        (parent ? parent : scene_)->addChild(n);
        return n;
    }
    Scene* scene_ = nullptr;
};

void expectNear(const Vec2& actual, const Vec2& expected, const std::string& what) {
    // Rotated points are not exact in floating point, hence the tolerance; `what` tells which
    // direction of the conversion failed.
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

// ---------------------------------------------------------------------------------------------
// Transforms

struct TransformCase {
    // Used as the suffix of the test's name, so it must be unique and free of spaces.
    const char* name;
    Vec2 position, anchor;
    float scaleX, scaleY, rotation;
    Vec2 local, world;  // a point in the node's space and where it lands in the parent's
};

class NodeTransform : public NodeTest, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(NodeTransform, PlacesItsPointsAndConvertsBack) {
    const TransformCase& c = GetParam();
    // The table's numbers depend on this size: a centre anchor on 100 x 50 is the point (50, 25).
    Node* n = box(100, 50);
    n->setPosition(c.position);
    n->setAnchorPoint(c.anchor);
    n->setScale(c.scaleX, c.scaleY);
    n->setRotation(c.rotation);
    expectNear(n->convertToWorldSpace(c.local), c.world, "to world");
    expectNear(n->convertToNodeSpace(c.world), c.local, "back to the node");
}

// Each world point is the local point less the anchor point, scaled, turned and added to the
// position. CentreAnchor: (0, 0) - (50, 25) = (-50, -25), giving (150, 275). ScaleX doubles the x
// offset to -100, giving (100, 275). ClockwiseQuarterTurn: (100, 25) - (50, 25) = (50, 0), which
// turns to (0, -50) and gives (200, 250). Positive angles are clockwise with y pointing up.
const TransformCase kTransforms[] = {
    {"CornerAnchor", {200, 300}, {0, 0}, 1, 1, 0, {0, 0}, {200, 300}},
    {"CentreAnchor", {200, 300}, {0.5f, 0.5f}, 1, 1, 0, {0, 0}, {150, 275}},
    {"AnchorPointSitsOnThePosition", {200, 300}, {0.5f, 0.5f}, 2, 3, 37, {50, 25}, {200, 300}},
    {"ScaleX", {200, 300}, {0.5f, 0.5f}, 2, 1, 0, {0, 0}, {100, 275}},
    {"ScaleY", {200, 300}, {0.5f, 0.5f}, 1, 2, 0, {0, 0}, {150, 250}},
    {"MirroredX", {200, 300}, {0.5f, 0.5f}, -1, 1, 0, {0, 0}, {250, 275}},
    {"ClockwiseQuarterTurn", {200, 300}, {0.5f, 0.5f}, 1, 1, 90, {100, 25}, {200, 250}},
    {"CounterClockwiseQuarterTurn", {200, 300}, {0.5f, 0.5f}, 1, 1, -90, {100, 25}, {200, 350}},
    {"HalfTurn", {0, 0}, {0, 0}, 1, 1, 180, {10, 5}, {-10, -5}},
};

INSTANTIATE_TEST_SUITE_P(Cases, NodeTransform, ::testing::ValuesIn(kTransforms),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NodeTest, ParentChainComposes) {
    Node* parent = box(100, 100);
    parent->setPosition(100, 100);
    parent->setScale(2);
    parent->setRotation(90);
    Node* child = box(10, 10, parent);
    child->setPosition(10, 0);
    // (0, 0) of the child is (10, 0) in the parent: doubled to (20, 0), turned clockwise to (0, -20).
    expectNear(child->convertToWorldSpace(Vec2(0, 0)), Vec2(100, 80), "child origin");
    expectNear(child->convertToNodeSpace(Vec2(100, 80)), Vec2(0, 0), "back");
    // The AR form measures from the anchor point, so its (0, 0) must land where the plain form
    // puts the anchor point itself.
    expectNear(child->convertToWorldSpaceAR(Vec2(0, 0)), child->convertToWorldSpace(child->getAnchorPointInPoints()), "AR");
}

TEST_F(NodeTest, BoundingBoxIsInTheParentsSpace) {
    Node* parent = box(300, 300);
    parent->setPosition(1000, 1000);  // the parent's own place does not matter
    Node* n = box(100, 50, parent);
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(150, 150);
    // The centre sits at (150, 150), so the corner is (150 - 50, 150 - 25) = (100, 125); the
    // parent's 1000 does not appear.
    EXPECT_EQ(n->getBoundingBox(), Rect(100, 125, 100, 50));
    n->setRotation(90);
    const Rect turned = n->getBoundingBox();
    // The box is the upright rectangle around the turned node, so width and height swap while the
    // centre stays at 150.
    EXPECT_NEAR(turned.size.width, 50, 1e-3);
    EXPECT_NEAR(turned.size.height, 100, 1e-3);
    EXPECT_NEAR(turned.getMidX(), 150, 1e-3);
    n->setRotation(0);
    n->setScale(2, 0.5f);
    // 100 x 2 = 200 wide and 50 x 0.5 = 25 high about the same centre: left 150 - 100 = 50, bottom
    // 150 - 12.5 = 137.5.
    EXPECT_EQ(n->getBoundingBox(), Rect(50, 137.5f, 200, 25));
}

TEST_F(NodeTest, LayerKeepsItsCornerOnItsPositionButScalesAboutItsCentre) {
    // Popup layers are opened by scaling from 0 to 1: they grow out of their middle.
    Layer* layer = Layer::create();
    scene_->addChild(layer);
    EXPECT_EQ(layer->getBoundingBox(), Rect(0, 0, 640, 1136));
    layer->setScale(0.5f);
    // Half of 640 x 1136 is 320 x 568, and the space left over is shared equally: (640 - 320) / 2
    // = 160 and (1136 - 568) / 2 = 284.
    EXPECT_EQ(layer->getBoundingBox(), Rect(160, 284, 320, 568));
    layer->setScale(1);
    layer->setPosition(10, 20);
    // The position places the corner even though scaling works about the centre, so at scale 1 the
    // box starts exactly at (10, 20).
    EXPECT_EQ(layer->getBoundingBox(), Rect(10, 20, 640, 1136));
}

// ---------------------------------------------------------------------------------------------
// Scale 0, visibility and hit safety

TEST_F(NodeTest, ShownOnScreenNeedsItAndEveryAncestorVisibleAndUncollapsed) {
    struct Case {
        const char* name;
        bool parentVisible;
        float parentScaleX, parentScaleY;
        bool visible;
        float scale;
        bool shown;
    };
    // A negative scale mirrors the node but still covers an area, so it counts as shown. Zero in a
    // single axis is enough to hide, since nothing with an area is left.
    const Case cases[] = {
        {"plain", true, 1, 1, true, 1, true},          {"negative scale is still seen", true, -1, 1, true, -0.5f, true},
        {"scale 0", true, 1, 1, true, 0, false},       {"invisible", true, 1, 1, false, 1, false},
        {"parent scale 0", true, 0, 0, true, 1, false}, {"parent flat in x", true, 0, 1, true, 1, false},
        {"parent flat in y", true, 1, 0, true, 1, false}, {"parent invisible", false, 1, 1, true, 1, false},
    };
    for (const Case& c : cases) {
        Node* parent = box(100, 100);
        parent->setVisible(c.parentVisible);
        parent->setScale(c.parentScaleX, c.parentScaleY);
        Node* n = box(10, 10, parent);
        n->setVisible(c.visible);
        n->setScale(c.scale);
        EXPECT_EQ(n->isShownOnScreen(), c.shown) << c.name;
    }
}

TEST_F(NodeTest, PointsConvertedIntoACollapsedNodeLandFarOutsideItWithoutDividingByZero) {
    Node* parent = box(100, 100);
    parent->setScale(0);
    Node* n = box(10, 10, parent);
    n->setPosition(5, 5);
    // The second target has scale 1 itself and is singular only through its parent, so the check
    // must look at the whole chain.
    for (Node* target : {parent, n}) {
        EXPECT_FALSE(target->hasInvertibleWorldTransform());
        // (0, 0) and (5, 5) are picked to catch easy fallbacks: returning the origin or the
        // unchanged point would put them inside the 10 x 10 node.
        for (const Vec2 p : {Vec2(0, 0), Vec2(5, 5), Vec2(320, 568)}) {
            const Vec2 inside = target->convertToNodeSpace(p);
            const Vec2 insideAR = target->convertToNodeSpaceAR(p);
            // Needed beside the rectangle check: NaN fails ordinary comparisons, so a NaN point
            // could count as outside and hide a division by zero.
            EXPECT_TRUE(std::isfinite(inside.x) && std::isfinite(inside.y));
            EXPECT_TRUE(std::isfinite(insideAR.x) && std::isfinite(insideAR.y));
            EXPECT_FALSE(Rect(0, 0, 10, 10).containsPoint(inside));
        }
    }
    // Flat in one axis only is just as singular.
    parent->setScale(1, 0);
    EXPECT_FALSE(n->hasInvertibleWorldTransform());
    EXPECT_FALSE(Rect(0, 0, 10, 10).containsPoint(n->convertToNodeSpace(Vec2(5, 5))));
}

// A node that draws one quad, so the drawing order can be read from the draw list.
class Quad : public Node {
public:
    // The id is stored in eight bits and later read back from a colour channel, so ids must stay
    // within 0 to 255 and be distinct within a scene.
    static Quad* create(uint8_t id) {
        Quad* q = createAutoreleased<Quad>();
        q->id_ = id;
        q->setContentSize(Size(10, 10));
        return q;
    }
    void draw(DrawList& list, const AffineTransform& t) override {
        // The corners are carried through the transform handed in by the visit, and a null texture
        // goes with them, as only the colour matters to these tests.
        const Vec2 corners[4] = {t.apply({0, 0}), t.apply({10, 0}), t.apply({0, 10}), t.apply({10, 10})};
        list.addQuad(nullptr, corners, Color4B(id_, 0, 0, 255), 0, 0, 1, 1);
    }

private:
    uint8_t id_ = 0;
};

// Draws the director's running scene into a fresh list and returns the ids from back to front.
// Nodes outside that scene do not appear.
std::vector<int> drawOrder() {
    DrawList list;
    Director::getInstance()->visitScene(list);
    std::vector<int> ids;
    // Takes the red value of the first vertex of each command, so it relies on every quad having
    // its own command; with several in one, the later ids would be lost.
    for (const DrawCommand& c : list.commands()) ids.push_back(c.vertices.front().color.r);
    return ids;
}

TEST_F(NodeTest, CollapsedOrHiddenSubtreeDrawsNothing) {
    Quad* parent = Quad::create(1);
    scene_->addChild(parent);
    parent->addChild(Quad::create(2));
    // A sibling outside the hidden subtree, there to show that the rest of the scene goes on
    // drawing.
    Quad* other = Quad::create(3);
    scene_->addChild(other);
    EXPECT_EQ(drawOrder(), (std::vector<int>{1, 2, 3}));
    parent->setScale(0);
    EXPECT_EQ(drawOrder(), (std::vector<int>{3}));
    // Scale is restored first, so the next check rests on visibility alone.
    parent->setScale(1);
    parent->setVisible(false);
    EXPECT_EQ(drawOrder(), (std::vector<int>{3}));
}

// ---------------------------------------------------------------------------------------------
// Z-order

TEST_F(NodeTest, NegativeZDrawsBehindTheParent) {
    Quad* parent = Quad::create(1);
    scene_->addChild(parent);
    parent->addChild(Quad::create(2), -1);  // the shine behind a button
    parent->addChild(Quad::create(3), 0);
    parent->addChild(Quad::create(4), 5);
    // Children below z 0 are drawn before the parent's own quad, those at 0 and above after it, in
    // rising z.
    EXPECT_EQ(drawOrder(), (std::vector<int>{2, 1, 3, 4}));
}

TEST_F(NodeTest, EqualZKeepsInsertionOrder) {
    // All five share one z, so nothing but the order of these calls can settle the result.
    for (uint8_t id = 1; id <= 5; ++id) scene_->addChild(Quad::create(id), 3);
    EXPECT_EQ(drawOrder(), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(NodeTest, ZOrderMayChangeAtAnyTime) {
    Quad* a = Quad::create(1);
    Quad* b = Quad::create(2);
    Quad* c = Quad::create(3);
    scene_->addChild(a, 1);
    scene_->addChild(b, 1);
    scene_->addChild(c, 1);
    // Raised above the two others at z 1, so it moves from first to last.
    a->setLocalZOrder(20);  // the moving token goes on top
    EXPECT_EQ(drawOrder(), (std::vector<int>{2, 3, 1}));
    // Changed from inside an action step, between two frames' drawing.
    a->runAction(Sequence::create(DelayTime::create(0.1f), CallFuncN::create([](Node* n) { n->setLocalZOrder(-2); })));
    // Six frames must cover the 0.1 second delay and the call that follows it.
    tick(6);
    EXPECT_EQ(drawOrder(), (std::vector<int>{1, 2, 3}));
    scene_->reorderChild(c, 0);
    // The z values are now a = -2, c = 0 and b = 1, so c slips between the other two although it
    // was added last.
    EXPECT_EQ(drawOrder(), (std::vector<int>{1, 3, 2}));
}

TEST_F(NodeTest, SettingTheSameZAgainDoesNotMoveANodeAmongItsEquals) {
    Quad* a = Quad::create(1);
    scene_->addChild(a, 4);
    scene_->addChild(Quad::create(2), 4);
    // If this counted as a fresh insertion, the first quad would go behind its equal in the list
    // and the order would become 2, 1.
    a->setLocalZOrder(4);
    EXPECT_EQ(drawOrder(), (std::vector<int>{1, 2}));
}

// ---------------------------------------------------------------------------------------------
// Children, tags and names

TEST_F(NodeTest, DefaultTagIsNotZero) {
    Node* untagged = box(1, 1);
    EXPECT_NE(untagged->getTag(), 0);
    EXPECT_EQ(untagged->getTag(), Node::INVALID_TAG);
    // An untagged child is already in the scene, so a default tag of 0 would make this lookup find
    // it by mistake.
    EXPECT_EQ(scene_->getChildByTag(0), nullptr) << "0 is a real tag the screens use";
    Node* zero = Node::create();
    scene_->addChild(zero, 0, 0);
    EXPECT_EQ(scene_->getChildByTag(0), zero);
}

TEST_F(NodeTest, ChildrenAreFoundByTagAndName) {
    Node* a = Node::create();
    Node* b = Node::create();
    scene_->addChild(a, 0, 101);
    scene_->addChild(b, 0, std::string("spin"));
    EXPECT_EQ(scene_->getChildByTag(101), a);
    EXPECT_EQ(scene_->getChildByName("spin"), b);
    // The typed form returns the same node, already cast to the type asked for.
    EXPECT_EQ(scene_->getChildByName<Node*>("spin"), b);
    EXPECT_EQ(scene_->getChildByTag(102), nullptr);
    EXPECT_EQ(scene_->getChildByName(""), nullptr) << "unnamed nodes are not found by the empty name";
}

enum class RemoveBy { Child, Tag, Name };

// With cleanup true the removed subtree loses its actions and scheduled calls. With false they are
// kept but stand still until the node is back in a running scene.
struct RemoveCase {
    const char* name;
    RemoveBy by;
    bool cleanup;
};

class NodeRemoval : public NodeTest, public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(NodeRemoval, RemovedChildStopsOrKeepsItsWorkAsAsked) {
    const RemoveCase& c = GetParam();
    // Keeps the child alive after the scene drops it, so its state can still be inspected and it
    // can be added again.
    RefPtr<Node> child(Node::create());
    scene_->addChild(child.get(), 0, 7);
    child->setName("cookery");
    // Carries an action of its own to show that cleanup reaches below the removed node.
    Node* grandchild = box(1, 1, child.get());
    int ticks = 0;
    child->schedule([&](float) { ++ticks; }, 0.0f, "t");
    child->runAction(RepeatForever::create(MoveBy::create(1, Vec2(60, 0))));
    grandchild->runAction(RepeatForever::create(RotateBy::create(1, 60)));
    // Runs the scheduled call once and lets the autorelease pool go of the child. Without this
    // pass the reference count checked below would be higher than 1.
    tick();
    switch (c.by) {
        case RemoveBy::Child: scene_->removeChild(child.get(), c.cleanup); break;
        case RemoveBy::Tag: scene_->removeChildByTag(7, c.cleanup); break;
        case RemoveBy::Name: scene_->removeChildByName("cookery", c.cleanup); break;
    }
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(child->getReferenceCount(), 1u) << "the parent let go of it";
    EXPECT_EQ(child->getNumberOfRunningActions(), c.cleanup ? 0u : 1u);
    EXPECT_EQ(grandchild->getNumberOfRunningActions(), c.cleanup ? 0u : 1u);
    EXPECT_EQ(child->isScheduled("t"), !c.cleanup);
    // Ten frames off the scene add nothing, even where the work was kept: it is paused, not
    // running unseen.
    tick(10);
    EXPECT_EQ(ticks, 1) << "nothing runs off the scene";
    scene_->addChild(child.get());
    tick(10);
    // Kept work resumes without being scheduled again: 1 + 10 = 11. After cleanup the count stays
    // at 1.
    EXPECT_EQ(ticks, c.cleanup ? 1 : 11);
}

INSTANTIATE_TEST_SUITE_P(Ways, NodeRemoval,
                         ::testing::Values(RemoveCase{"ChildWithCleanup", RemoveBy::Child, true},
                                           RemoveCase{"ChildKeepingWork", RemoveBy::Child, false},
                                           RemoveCase{"TagWithCleanup", RemoveBy::Tag, true},
                                           RemoveCase{"TagKeepingWork", RemoveBy::Tag, false},
                                           RemoveCase{"NameWithCleanup", RemoveBy::Name, true},
                                           RemoveCase{"NameKeepingWork", RemoveBy::Name, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NodeTest, RemoveAllChildrenReleasesThem) {
    for (int i = 0; i < 3; ++i) box(1, 1);
    // The middle child stands for the three; the extra reference lets its count be read after the
    // removal.
    RefPtr<Node> watched(scene_->getChildren()[1]);
    tick();  // the autorelease pass: now only the scene and `watched` hold it
    scene_->removeAllChildren();
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
    EXPECT_EQ(watched->getReferenceCount(), 1u);
}

// A child whose exit removes a sibling (a popup taking its dim layer with it).
class TakesSiblingAlong : public Node {
public:
    // A plain pointer that owns nothing. Null means an ordinary exit, and it may also point to the
    // node itself.
    Node* sibling = nullptr;
    void onExit() override {
        // The base exit runs first; the removal then happens while the parent is still busy
        // removing this node, which is the re-entry under test.
        Node::onExit();
        if (sibling) sibling->removeFromParent();
    }
};

TEST_F(NodeTest, ExitHandlerThatRemovesASiblingLeavesTheOtherChildrenAlone) {
    auto* popup = new TakesSiblingAlong();
    popup->autorelease();
    // Added before the popup on purpose. Its removal shifts the popup from index 1 to 0 and `keep`
    // from 2 to 1, so a parent that erased by an index found earlier would drop `keep` instead of
    // the popup.
    Node* dim = box(1, 1);
    scene_->addChild(popup);
    Node* keep = box(1, 1);
    popup->sibling = dim;
    scene_->removeChild(popup);
    ASSERT_EQ(scene_->getChildrenCount(), 1u);
    EXPECT_EQ(scene_->getChildren()[0], keep);
}

TEST_F(NodeTest, ExitHandlerThatRemovesTheNodeItselfIsHarmless) {
    auto* popup = new TakesSiblingAlong();
    popup->autorelease();
    scene_->addChild(popup);
    Node* keep = box(1, 1);
    // Makes the exit handler ask for the removal that is already under way, so the same node is
    // removed from within its own removal.
    popup->sibling = popup;
    tick();  // only the scene holds the popup now
    // The scene holds the last reference, so the node must be released exactly once, and not
    // before its exit handler has returned.
    scene_->removeChild(popup);
    ASSERT_EQ(scene_->getChildrenCount(), 1u);
    EXPECT_EQ(scene_->getChildren()[0], keep);
}

TEST_F(NodeTest, NodeCannotBeAddedUnderItselfOrTwice) {
    Node* a = box(1, 1);
    Node* b = box(1, 1, a);
    a->addChild(a);
    // Would close a loop, a under b under a, and a walk down such a tree would never end. The call
    // must leave the tree as it was.
    b->addChild(a);
    EXPECT_EQ(a->getParent(), scene_);
    // b already has a parent, so the call is refused rather than moving it. The scene still has a
    // as its one child.
    scene_->addChild(b);
    EXPECT_EQ(b->getParent(), a);
    EXPECT_EQ(scene_->getChildrenCount(), 1u);
}

// ---------------------------------------------------------------------------------------------
// Opacity and colour

TEST_F(NodeTest, OpacityCascadesOnlyWhereAsked) {
    Node* panel = box(1, 1);
    Node* row = box(1, 1, panel);
    Node* label = box(1, 1, row);
    panel->setOpacity(128);
    EXPECT_EQ(row->getDisplayedOpacity(), 255) << "cascading is off by default";
    panel->setCascadeOpacityEnabled(true);
    EXPECT_EQ(row->getDisplayedOpacity(), 128);
    EXPECT_EQ(label->getDisplayedOpacity(), 255) << "the row does not pass it on";
    row->setCascadeOpacityEnabled(true);
    row->setOpacity(128);
    EXPECT_EQ(row->getOpacity(), 128);
    // The row's own 128 is multiplied by the 128 from the panel: 128 x 128 / 255 = 64.25, kept as
    // 64. The label has a full 255 of its own and so shows the same 64.
    EXPECT_EQ(row->getDisplayedOpacity(), 64);
    EXPECT_EQ(label->getDisplayedOpacity(), 64);
    Node* late = box(1, 1, row);
    EXPECT_EQ(late->getDisplayedOpacity(), 64) << "a child added later takes it too";
    panel->runAction(FadeOut::create(0.1f));
    tick(6);
    // The fade changes the panel alone, and its 0 travels through the row down to the label.
    EXPECT_EQ(label->getDisplayedOpacity(), 0);
    panel->setCascadeOpacityEnabled(false);
    // With the panel's cascade off, the row falls back to its own 128 even though the panel is
    // still at 0.
    EXPECT_EQ(row->getDisplayedOpacity(), 128);
}

TEST_F(NodeTest, ColourCascadesLikeOpacity) {
    Node* parent = box(1, 1);
    Node* child = box(1, 1, parent);
    parent->setCascadeColorEnabled(true);
    parent->setColor(Color3B(255, 0, 128));
    child->setColor(Color3B(128, 255, 255));
    // Each channel is multiplied on its own: 128 x 255 / 255 = 128, 255 x 0 / 255 = 0 and 255 x
    // 128 / 255 = 128.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 0, 128));
    // The node's own colour is stored apart from the displayed one, so cascading does not
    // overwrite it.
    EXPECT_EQ(child->getColor(), Color3B(128, 255, 255));
}

}  // namespace
