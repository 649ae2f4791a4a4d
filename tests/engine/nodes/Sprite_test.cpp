/*
 * Checks how a sprite takes its picture, size and texture coordinates from files, textures and
 * frames, and what it then draws. The fixture writes two pictures of different sizes and colours
 * to a temporary directory and makes them findable by bare name. Tests load them through the
 * shared texture cache, change the sprite, then read its properties or visit it into a DrawList to
 * inspect the vertices. Failed loads are expected to give null from the factories and to leave an
 * existing sprite unchanged.
 */
#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "engine/media/DrawList.h"
#include "engine/base/FileUtils.h"
#include "engine/media/Image.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/media/TextureCache.h"
#include "engine/support/TempDir.h"
#include "engine/support/TestImages.h"

using namespace engine;

namespace {

using testsupport::solidImage;

// The director, texture cache and file lookup are shared by the whole process, so they are put
// back both before and after each test to keep one from affecting the next.
class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        TextureCache::getInstance()->removeAllTextures();
        // Taken before the temporary directory is added, so that TearDown can restore the list
        // without it.
        savedPaths_ = FileUtils::getInstance().getSearchPaths();
        FileUtils::getInstance().addSearchPath(dir_.path(), true);
        // A red 40 x 20 and a green 100 x 60: no dimension is shared, so the size alone tells
        // which picture a sprite took.
        ASSERT_TRUE(savePNG(solidImage(40, 20, 255, 0, 0), dir_.file("small.png")));
        ASSERT_TRUE(savePNG(solidImage(100, 60, 0, 255, 0), dir_.file("big.png")));
    }
    void TearDown() override {
        Director::getInstance()->reset();
        TextureCache::getInstance()->removeAllTextures();
        // The directory goes away with the fixture, so its path must not stay in the list.
        FileUtils::getInstance().setSearchPaths(savedPaths_);
    }
    // The one quad a lone sprite draws.
    static std::vector<Vertex> drawnQuad(Node* node) {
        DrawList list;
        node->visit(list, AffineTransform::IDENTITY);
        // Anything but exactly one command gives an empty result, whether nothing was drawn or too
        // much. Callers that need a quad check its size before they index it.
        if (list.size() != 1) return {};
        return list.commands()[0].vertices;
    }
    testsupport::TempDir dir_;
    std::vector<std::string> savedPaths_;
};

TEST_F(SpriteTest, PictureFileGivesItsSizeAndNameForTheDump) {
    Sprite* s = Sprite::create("small.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(40, 20));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_STREQ(s->getClassName(), "Sprite");
    NodeDescription d;
    s->describe(d);
    EXPECT_TRUE(d.hasTexture);
    EXPECT_EQ(d.texture, "small.png");
    EXPECT_FALSE(d.hasText);
}

TEST_F(SpriteTest, MissingPictureGivesNullAndLogsOnce) {
    LogCapture log;
    EXPECT_EQ(Sprite::create("cookery_9.png"), nullptr);
    // A second request for the same missing file, this time with a rectangle; it must fail without
    // logging again.
    EXPECT_EQ(Sprite::create("cookery_9.png", Rect(0, 0, 5, 5)), nullptr);
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
    size_t mentions = 0;
    // The comparison adds 1 for a line that names the file and 0 otherwise.
    for (const std::string& line : log.lines()) mentions += line.find("cookery_9.png") != std::string::npos;
    EXPECT_EQ(mentions, 1u);
}

// What the content size does when the picture changes.
TEST_F(SpriteTest, SetTextureResizesWholePicturesAndKeepsPartsOfPictures) {
    // Put into the cache directly under a key, with no file behind it, as a picture made at run
    // time would be.
    Texture2D* photo = TextureCache::getInstance()->addImage(solidImage(64, 48, 1, 1, 1), "photo");
    // make is a plain function pointer, which lambdas without captures convert to, so each row
    // builds its own new sprite.
    struct Case {
        const char* name;
        Sprite* (*make)();
        bool byFile;
        Size expected;
    };
    // A sprite showing a whole picture, or none yet, takes the new picture's size. One limited to
    // a rectangle keeps that rectangle's size, even when the limit was set after creation.
    const Case cases[] = {
        {"whole picture, new file", [] { return Sprite::create("small.png"); }, true, Size(100, 60)},
        {"whole picture, new texture (a photo)", [] { return Sprite::create("small.png"); }, false, Size(64, 48)},
        {"empty sprite, new file", [] { return Sprite::create(); }, true, Size(100, 60)},
        {"part of a picture, new file", [] { return Sprite::create("small.png", Rect(0, 0, 10, 8)); }, true, Size(10, 8)},
        {"part of a picture, new texture", [] { return Sprite::create("small.png", Rect(0, 0, 10, 8)); }, false, Size(10, 8)},
        {"rect set later, new file", [] {
             Sprite* s = Sprite::create("small.png");
             s->setTextureRect(Rect(2, 2, 6, 6));
             return s;
         }, true, Size(6, 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* s = c.make();
        ASSERT_NE(s, nullptr);
        if (c.byFile) s->setTexture("big.png");
        else s->setTexture(photo);
        EXPECT_EQ(s->getContentSize(), c.expected);
        // For files, this also shows that the texture came through the cache under its bare name.
        EXPECT_EQ(s->getTexture(), c.byFile ? TextureCache::getInstance()->getTextureForKey("big.png") : photo);
    }
}

TEST_F(SpriteTest, PictureThatCannotBeLoadedLeavesTheSpriteAsItWas) {
    Sprite* s = Sprite::create("small.png");
    ASSERT_NE(s, nullptr);
    Texture2D* before = s->getTexture();
    s->setTexture("missing.png");
    // The cast selects the texture overload, so both ways of passing an unusable picture are
    // tried.
    s->setTexture(static_cast<Texture2D*>(nullptr));
    EXPECT_EQ(s->getTexture(), before);
    EXPECT_EQ(s->getContentSize(), Size(40, 20));
    EXPECT_EQ(s->getTextureFileName(), "small.png");
}

TEST_F(SpriteTest, SpriteFrameSetsTextureRectAndSize) {
    SpriteFrame* part = SpriteFrame::create("big.png", Rect(10, 20, 30, 15));
    ASSERT_NE(part, nullptr);
    Sprite* s = Sprite::create("small.png");
    s->setSpriteFrame(part);
    EXPECT_EQ(s->getContentSize(), Size(30, 15));
    EXPECT_EQ(s->getTextureRect(), Rect(10, 20, 30, 15));
    EXPECT_TRUE(s->isFrameDisplayed(part));
    // Texture coordinates of that rectangle (v runs down from the top of the picture).
    const std::vector<Vertex> quad = drawnQuad(s);
    // Two triangles, three vertices each.
    ASSERT_EQ(quad.size(), 6u);
    // Texture coordinates lie between 0 and 1, so starting at the opposite ends lets the first
    // vertex set each limit.
    float minU = 1, maxU = 0, minV = 1, maxV = 0;
    for (const Vertex& v : quad) {
        minU = std::min(minU, v.u), maxU = std::max(maxU, v.u);
        minV = std::min(minV, v.v), maxV = std::max(maxV, v.v);
    }
    // The frame covers x 10 to 40 of 100 and y 20 to 35 of 60, so u runs from 0.1 to 0.4 and v
    // from 20/60 to 35/60.
    EXPECT_FLOAT_EQ(minU, 0.1f);
    EXPECT_FLOAT_EQ(maxU, 0.4f);
    EXPECT_FLOAT_EQ(minV, 20.f / 60);
    EXPECT_FLOAT_EQ(maxV, 35.f / 60);
}

TEST_F(SpriteTest, FlipMirrorsThePictureButNotTheChildren) {
    Sprite* s = Sprite::create("small.png");
    Node* child = Node::create();
    child->setPosition(5, 5);
    s->addChild(child);
    const Rect childBefore = child->getWorldBoundingBox();
    // The plain child node draws nothing, so the sprite's quad is still the only command.
    const std::vector<Vertex> plain = drawnQuad(s);
    s->setFlippedX(true);
    s->setFlippedY(true);
    DrawList list;
    s->visit(list, AffineTransform::IDENTITY);
    ASSERT_EQ(list.size(), 1u);
    const std::vector<Vertex>& flipped = list.commands()[0].vertices;
    ASSERT_EQ(plain.size(), flipped.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        // Flipping swaps texture coordinates and leaves the corners where they are. 1 - u is the
        // right mirror here because the sprite shows its whole picture, from 0 to 1.
        EXPECT_EQ(flipped[i].pos, plain[i].pos);
        EXPECT_FLOAT_EQ(flipped[i].u, 1 - plain[i].u);
        EXPECT_FLOAT_EQ(flipped[i].v, 1 - plain[i].v);
    }
    EXPECT_EQ(child->getWorldBoundingBox(), childBefore);
}

TEST_F(SpriteTest, ColourOpacityAndBlendReachTheDrawing) {
    Node* parent = Node::create();
    // Without these two switches the parent's opacity and colour would stay its own and not reach
    // the sprite.
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    Sprite* s = Sprite::create("small.png");
    parent->addChild(s);
    parent->setOpacity(128);
    parent->setColor(Color3B(255, 0, 0));
    s->setColor(Color3B(255, 255, 0));
    s->setOpacity(255);
    s->setBlendMode(BlendMode::Additive);
    DrawList list;
    parent->visit(list, AffineTransform::IDENTITY);
    ASSERT_EQ(list.size(), 1u);
    const DrawCommand& cmd = list.commands()[0];
    EXPECT_EQ(cmd.blend, BlendMode::Additive);
    EXPECT_EQ(cmd.texture, s->getTexture());
    // Channels multiply: green is 255 from the sprite times 0 from the parent, so 0, and opacity
    // is 255 scaled by 128/255, so 128.
    EXPECT_EQ(cmd.vertices[0].color, Color4B(255, 0, 0, 128));
}

TEST_F(SpriteTest, EmptySpriteDrawsNothingUntilGivenARectangle) {
    Sprite* s = Sprite::create();
    // With neither texture nor rectangle there is nothing to draw, and the helper returns an empty
    // list.
    EXPECT_TRUE(drawnQuad(s).empty());
    NodeDescription d;
    s->describe(d);
    EXPECT_FALSE(d.hasTexture);
    // A flat block of colour: the way the screens make plain rectangles.
    s->setTextureRect(Rect(0, 0, 30, 10));
    s->setColor(Color3B(0, 0, 255));
    const std::vector<Vertex> quad = drawnQuad(s);
    ASSERT_EQ(quad.size(), 6u);
    // With no texture, the node's colour alone fills the block.
    EXPECT_EQ(quad[0].color, Color4B(0, 0, 255, 255));
    EXPECT_EQ(s->getContentSize(), Size(30, 10));
}

TEST_F(SpriteTest, SpriteInARunningSceneIsDrawnWhenTheFrameIsCaptured) {
    Scene* scene = Scene::create();
    Sprite* s = Sprite::create("big.png");
    s->setPosition(320, 568);
    scene->addChild(s);
    Director::getInstance()->runWithScene(scene);
    // One frame is run first, then the scene is visited as a capture would do it.
    Director::getInstance()->mainLoop(1.f / 60);
    DrawList list;
    Director::getInstance()->visitScene(list);
    ASSERT_EQ(list.size(), 1u);
    const DrawCommand& cmd = list.commands()[0];
    ASSERT_NE(cmd.texture, nullptr);
    // Pixels are stored as four bytes, red first, so index 1 is the first pixel's green.
    EXPECT_EQ(cmd.texture->getPixels()[1], 255);  // green pixels, headless
    float minX = 1e9f, maxX = -1e9f;
    for (const Vertex& v : cmd.vertices) minX = std::min(minX, v.pos.x), maxX = std::max(maxX, v.pos.x);
    // The anchor is the middle, so a picture 100 wide placed at 320 spans 270 to 370.
    EXPECT_FLOAT_EQ(minX, 270);
    EXPECT_FLOAT_EQ(maxX, 370);
}

}  // namespace
