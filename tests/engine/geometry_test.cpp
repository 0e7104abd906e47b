/*
 * Checks how nodes are placed and measured: bounding boxes, conversion between node and scene
 * space, picture sizes, opacity and drawing order. The cases run on the fixture's layer and
 * compare against numbers worked out by hand from position, anchor, scale and rotation. Boxes go
 * through one helper with a small tolerance, because the values come from float arithmetic.
 */
#include <gtest/gtest.h>

#include "engine/sprite.h"
#include "tests/engine/fixture.h"

using namespace eng;

using GeometryTest = EngineTest;

static void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.minX(), x, 1e-3);
    EXPECT_NEAR(r.minY(), y, 1e-3);
    EXPECT_NEAR(r.size.width, w, 1e-3);
    EXPECT_NEAR(r.size.height, h, 1e-3);
}

// The anchor is the point of the node that lands on its position: with anchor y 1 the top edge is
// at 100, so the box starts at 50. A quarter turn swaps the half extents 50 and 25, giving 200 -
// 25 = 175 and 100 - 50 = 50. Mirroring about the left edge spans 200 down to 100, and the box
// must still report the smaller x and a positive width.
TEST_F(GeometryTest, BoundingBoxFollowsAnchorScaleRotationAndParents) {
    struct Case {
        const char* name;
        Vec2 anchor;
        Vec2 scale;
        float rotation;
        Rect want;
    };
    // A 100 x 50 node at (200, 100).
    std::vector<Case> cases = {
        {"centre anchor", {0.5f, 0.5f}, {1, 1}, 0, {150, 75, 100, 50}},
        {"bottom centre", {0.5f, 0.f}, {1, 1}, 0, {150, 100, 100, 50}},
        {"top centre", {0.5f, 1.f}, {1, 1}, 0, {150, 50, 100, 50}},
        {"non-uniform scale",
         {0.5f, 0.5f},
         {0.8875f, 0.8333333f},
         0,
         {200 - 44.375f, 100 - 20.833333f, 88.75f, 41.666666f}},
        {"quarter turn", {0.5f, 0.5f}, {1, 1}, 90, {175, 50, 50, 100}},
        {"mirrored", {0.f, 0.f}, {-1, 1}, 0, {100, 100, 100, 50}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = Node::create();
        n->setContentSize({100, 50});
        n->setPosition(200, 100);
        n->setAnchorPoint(c.anchor);
        n->setScale(c.scale.x, c.scale.y);
        n->setRotation(c.rotation);
        layer->addChild(n);
        expectRect(n->getBoundingBox(), c.want.minX(), c.want.minY(), c.want.size.width, c.want.size.height);
    }
}

TEST_F(GeometryTest, ChildrenConvertBetweenNodeAndSceneSpace) {
    Node* frame = Node::create();
    frame->setContentSize({400, 200});
    frame->setPosition(568, 300);
    frame->setScale(0.5f, 2.f);
    layer->addChild(frame);
    // The child's offset is scaled by the frame: 50 * 0.5 = 25 to the right and -100 * 2 = -200
    // down from the corner. Its own 40 x 20 box becomes 20 x 40 in the scene, centred on (493,
    // -100).
    Node* button = Node::create();
    button->setContentSize({40, 20});
    button->setPosition(200 - 150, -100);  // below the frame's bottom edge
    frame->addChild(button);
    // The frame's bottom-left corner is at (568 - 100, 300 - 200).
    Vec2 world = frame->convertToWorldSpace(button->getPosition());
    EXPECT_NEAR(world.x, 468 + 25, 1e-3);
    EXPECT_NEAR(world.y, 100 - 200, 1e-3);
    Vec2 back = frame->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 50, 1e-3);
    EXPECT_NEAR(back.y, -100, 1e-3);
    expectRect(button->getWorldBoundingBox(), 493 - 10, -100 - 20, 20, 40);
}

TEST_F(GeometryTest, SpritesTakeTheRealSizeOfTheirPicture) {
    Sprite* s = Sprite::create("Back_BTN.png");
    EXPECT_GT(s->getContentSize().width, 10);
    Sprite* missing = Sprite::create("no_such_picture.png");
    EXPECT_EQ(missing->getContentSize(), Size(kStandInSize, kStandInSize)) << "a missing picture has a stand-in";
    bool reported = false;
    for (auto& r : rt.records())
        if (r.kind == "missing" && r.file == "no_such_picture.png") reported = true;
    EXPECT_TRUE(reported);
}

TEST_F(GeometryTest, OpacityCascadesAndEqualZDrawsInOrderOfAddition) {
    Node* parent = Node::create();
    parent->setOpacity(128);
    layer->addChild(parent);
    Node* child = Node::create();
    child->setOpacity(128);
    parent->addChild(child);
    // Opacities multiply as fractions of 255: 128 * 128 / 255 is 64.25, kept as 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);

    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    layer->addChild(a, 1);
    layer->addChild(b, 0);
    layer->addChild(c, 1);
    auto order = layer->sortedChildren();
    // The parent added above is a child of this layer too, so the comparison takes just the last
    // three.
    std::vector<Node*> tail(order.end() - 3, order.end());
    EXPECT_EQ(tail, (std::vector<Node*>{b, a, c}));
}
