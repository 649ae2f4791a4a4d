/*
 * Drives menus with simulated touches and checks which item is pressed, which picture it shows and
 * where it is laid out. The fixture writes small solid pictures to a temporary folder, starts a
 * scene and hands out items that record their tag when activated. Touches go through the real
 * event dispatcher to the menu, which selects an item on press, follows the finger and calls the
 * callback on release. A listener on the scene can count the touches that no menu took. Director,
 * texture cache and search paths are global, so they are restored after each test.
 */
#include <gtest/gtest.h>

#include "engine/nodes/ClippingNode.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/base/FileUtils.h"
#include "engine/media/Image.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/media/TextureCache.h"
#include "engine/support/TempDir.h"
#include "engine/support/TestImages.h"

using namespace engine;

namespace {

using testsupport::solidImage;

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        // The picture names are the same in every test, so cached textures are dropped to make
        // each test load the files it has just written.
        TextureCache::getInstance()->removeAllTextures();
        // Saved before the temporary folder is added, so that TearDown can put back the list
        // without it.
        savedPaths_ = FileUtils::getInstance().getSearchPaths();
        FileUtils::getInstance().addSearchPath(dir_.path(), true);
        ASSERT_TRUE(savePNG(solidImage(100, 50, 200, 0, 0), dir_.file("btn.png")));
        ASSERT_TRUE(savePNG(solidImage(100, 50, 0, 200, 0), dir_.file("btn_sel.png")));
        ASSERT_TRUE(savePNG(solidImage(100, 50, 90, 90, 90), dir_.file("btn_dis.png")));
        ASSERT_TRUE(savePNG(solidImage(20, 20, 0, 0, 200), dir_.file("dot.png")));
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
        // Runs one frame so that the scene is up before a test sends touches to it.
        Director::getInstance()->mainLoop(1.f / 60);
    }
    void TearDown() override {
        Director::getInstance()->reset();
        TextureCache::getInstance()->removeAllTextures();
        FileUtils::getInstance().setSearchPaths(savedPaths_);
    }
    // An image item that records its presses into `pressed_`.
    MenuItemImage* item(int tag, const std::string& disabled = "btn_dis.png") {
        // The tag is read when the item is pressed, not when it is created, so setting it
        // afterwards works. The callback holds the fixture pointer, and TearDown resets the
        // director while the fixture still exists.
        MenuItemImage* i = MenuItemImage::create("btn.png", "btn_sel.png", disabled, [this](Ref* sender) {
            pressed_.push_back(static_cast<Node*>(sender)->getTag());
        });
        EXPECT_NE(i, nullptr);
        i->setTag(tag);
        return i;
    }
    // A menu at (0, 0) so items sit at screen coordinates.
    Menu* menuAtOrigin(std::vector<MenuItem*> items, Node* parent = nullptr) {
        Menu* m = Menu::createWithArray(items);
        // Menus start at the screen centre. Moving this one to the origin makes item positions
        // equal touch positions.
        m->setPosition(0, 0);
        (parent ? parent : scene_)->addChild(m);
        return m;
    }
    static void touch(TouchPhase phase, const Vec2& at, int id = 0) {
        // Passes the point twice, the second time with y measured from the other end of the 1136
        // high screen: y 100 becomes 1036.
        Director::getInstance()->getEventDispatcher()->dispatchTouch(phase, id, at, Vec2(at.x, 1136 - at.y));
    }
    static void tap(const Vec2& at) {
        touch(TouchPhase::Began, at);
        touch(TouchPhase::Ended, at);
    }
    // An all-at-once listener on the scene, as every screen has: hears what no menu swallowed.
    void listenBehind() {
        auto* l = EventListenerTouchAllAtOnce::create();
        // Counts presses, not releases, so one tap that gets through adds exactly 1.
        l->onTouchesBegan = [this](const std::vector<Touch*>&, Event*) { ++screenTouches_; };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, scene_);
    }

    testsupport::TempDir dir_;
    std::vector<std::string> savedPaths_;
    Scene* scene_ = nullptr;
    std::vector<int> pressed_;
    int screenTouches_ = 0;
};

TEST_F(MenuTest, MenuStartsAtTheScreenCentreAndIgnoresItsAnchor) {
    MenuItemImage* i = item(1);
    Menu* m = Menu::create(i, nullptr);
    scene_->addChild(m);
    EXPECT_EQ(m->getPosition(), Vec2(320, 568));
    EXPECT_TRUE(m->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(m->getContentSize(), Size(640, 1136));
    EXPECT_EQ(i->getContentSize(), Size(100, 50));
    // The item sits on the menu's origin and is centred there, so its 100 x 50 box runs from 270
    // to 370 across and from 543 to 593 up.
    const Rect box = i->getWorldBoundingBox();
    EXPECT_FLOAT_EQ(box.getMidX(), 320);
    EXPECT_FLOAT_EQ(box.getMidY(), 568);
    tap(Vec2(320, 568));
    EXPECT_EQ(pressed_, std::vector<int>{1});
}

TEST_F(MenuTest, TapCallsTheItemUnderItWithItselfAsSenderAndSwallowsTheTouch) {
    listenBehind();
    MenuItemImage* a = item(101);
    MenuItemImage* b = item(102);
    a->setPosition(100, 100);
    b->setPosition(100, 300);
    Ref* sender = nullptr;
    // Replaces the recording callback, so a press on b sets sender and leaves pressed_ alone.
    b->setCallback([&](Ref* s) { sender = s; });
    menuAtOrigin({a, b});
    // Both taps are off centre but inside: a covers x 50 to 150 and y 75 to 125, b the same
    // columns and y 275 to 325.
    tap(Vec2(120, 110));
    tap(Vec2(80, 290));
    EXPECT_EQ(pressed_, std::vector<int>{101});
    EXPECT_EQ(sender, b);
    EXPECT_EQ(screenTouches_, 0);
    tap(Vec2(400, 700));  // on no item: the screen hears it
    EXPECT_EQ(screenTouches_, 1);
}

// Nothing a person cannot see or use is hit, and such a touch goes on to the screen.
TEST_F(MenuTest, HiddenScaledDownAndDisabledItemsAndMenusAreNeverHit) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        // They share one signature and leave the unused parameters unnamed.
        void (*spoil)(MenuItem* item, Menu* menu, Node* holder);
    };
    const Case cases[] = {
        {"item disabled", [](MenuItem* i, Menu*, Node*) { i->setEnabled(false); }},
        {"item invisible", [](MenuItem* i, Menu*, Node*) { i->setVisible(false); }},
        {"item at scale 0", [](MenuItem* i, Menu*, Node*) { i->setScale(0); }},
        {"menu at scale 0", [](MenuItem*, Menu* m, Node*) { m->setScale(0); }},
        {"menu invisible", [](MenuItem*, Menu* m, Node*) { m->setVisible(false); }},
        {"menu disabled", [](MenuItem*, Menu* m, Node*) { m->setEnabled(false); }},
        {"panel above at scale 0", [](MenuItem*, Menu*, Node* h) { h->setScale(0); }},
        {"panel above invisible", [](MenuItem*, Menu*, Node* h) { h->setVisible(false); }},
        {"panel above squashed flat", [](MenuItem*, Menu*, Node* h) { h->setScaleY(0); }},
        {"input switched off", [](MenuItem*, Menu*, Node*) { Director::getInstance()->getEventDispatcher()->setEnabled(false); }},
    };
    listenBehind();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own holder, removed at the end of the row, so a menu spoiled by one
        // case cannot take or block the next case's tap.
        Node* holder = Node::create();
        scene_->addChild(holder);
        MenuItemImage* i = item(7);
        i->setPosition(200, 200);
        Menu* m = menuAtOrigin({i}, holder);
        c.spoil(i, m, holder);
        // The count runs on through all the rows, so each row compares with its own starting
        // value.
        const int before = screenTouches_;
        tap(Vec2(200, 200));
        EXPECT_TRUE(pressed_.empty());
        EXPECT_FALSE(i->isSelected());
        // With the dispatcher switched off the touch is not expected to reach the screen either,
        // so that row skips this check.
        if (Director::getInstance()->getEventDispatcher()->isEnabled()) {
            EXPECT_EQ(screenTouches_, before + 1);
        }
        // The dispatcher is shared by all rows, so it is switched back on before the next one.
        Director::getInstance()->getEventDispatcher()->setEnabled(true);
        holder->removeFromParent();
    }
}

// A menu inside a clip (a panel window, a list row scrolled away) can only be pressed where the
// clip lets it be seen.
TEST_F(MenuTest, ItemsMaskedByAClipCannotBePressedThere) {
    // Together with its position this window covers x 50 to 150 and y 100 to 125.
    LayerColor* window = LayerColor::create(Color4B(255, 255, 255, 255), 100, 25);  // the item's lower half
    window->setPosition(50, 100);
    ClippingNode* clip = ClippingNode::create(window);
    scene_->addChild(clip);
    MenuItemImage* button = item(1);
    button->setPosition(100, 125);  // 100 x 50 centred there: spans y 100..150
    menuAtOrigin({button}, clip);
    tap(Vec2(100, 140));  // on the item, outside the window
    EXPECT_TRUE(pressed_.empty());
    tap(Vec2(100, 110));  // on the item, inside the window
    EXPECT_EQ(pressed_, std::vector<int>{1});
    // Inverting the clip shows what lies outside the window, so the results swap: the tap at y 110
    // now misses and the one at y 140 hits, adding a single press.
    clip->setInverted(true);
    tap(Vec2(100, 110));
    tap(Vec2(100, 140));
    EXPECT_EQ(pressed_, (std::vector<int>{1, 1}));
}

TEST_F(MenuTest, ReleaseActivatesOnlyTheItemStillUnderTheFinger) {
    MenuItemImage* a = item(1);
    MenuItemImage* b = item(2);
    a->setPosition(100, 100);
    b->setPosition(300, 100);
    Menu* m = menuAtOrigin({a, b});

    touch(TouchPhase::Began, Vec2(100, 100));
    EXPECT_TRUE(a->isSelected());
    EXPECT_TRUE(a->getSelectedImage()->isVisible());
    EXPECT_FALSE(a->getNormalImage()->isVisible());
    // The point lies on neither item. Sliding off clears the selection at once, so the release has
    // nothing to activate.
    touch(TouchPhase::Moved, Vec2(200, 400));  // slid off
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(m->getSelectedItem(), nullptr);
    touch(TouchPhase::Ended, Vec2(200, 400));
    EXPECT_TRUE(pressed_.empty());

    touch(TouchPhase::Began, Vec2(100, 100));
    // The selection moves with the finger, so the release belongs to b although the press began on
    // a.
    touch(TouchPhase::Moved, Vec2(300, 100));  // onto the neighbour
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
    touch(TouchPhase::Ended, Vec2(300, 100));
    EXPECT_EQ(pressed_, std::vector<int>{2});
    EXPECT_FALSE(b->isSelected());

    touch(TouchPhase::Began, Vec2(100, 100));
    // The finger is still on the item, yet a cancelled touch just deselects it and calls nothing.
    touch(TouchPhase::Cancelled, Vec2(100, 100));
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(pressed_, std::vector<int>{2});

    // Disabled while pressed (a screen locks its buttons): the release does nothing.
    touch(TouchPhase::Began, Vec2(100, 100));
    // The state is checked again on release; being enabled at the press is not enough.
    a->setEnabled(false);
    touch(TouchPhase::Ended, Vec2(100, 100));
    EXPECT_EQ(pressed_, std::vector<int>{2});
}

TEST_F(MenuTest, SecondFingerIsIgnoredWhileTheFirstIsDown) {
    MenuItemImage* a = item(1);
    MenuItemImage* b = item(2);
    a->setPosition(100, 100);
    b->setPosition(300, 100);
    menuAtOrigin({a, b});
    touch(TouchPhase::Began, Vec2(100, 100), 0);
    touch(TouchPhase::Began, Vec2(300, 100), 1);
    // The second finger goes down and up on b, but the menu is following touch 0. Nothing is
    // pressed and a stays selected until its own finger lifts.
    touch(TouchPhase::Ended, Vec2(300, 100), 1);
    EXPECT_TRUE(a->isSelected());
    touch(TouchPhase::Ended, Vec2(100, 100), 0);
    EXPECT_EQ(pressed_, std::vector<int>{1});
}

TEST_F(MenuTest, CallbackMayRemoveItsOwnMenuAndScreen) {
    MenuItemImage* i = item(1);
    i->setPosition(100, 100);
    Menu* m = menuAtOrigin({i});
    int calls = 0;
    i->setCallback([&](Ref*) {
        ++calls;
        // The item and its menu are taken off the scene while the item's callback is still
        // running, so the menu must cope with its own removal during the release.
        m->removeFromParent();
        Director::getInstance()->replaceScene(Scene::create());
    });
    tap(Vec2(100, 100));
    // Two frames let the scene change go through before the same spot is tapped again. No second
    // call shows that the removed menu no longer listens.
    Director::getInstance()->mainLoop(1.f / 60);
    Director::getInstance()->mainLoop(1.f / 60);
    EXPECT_EQ(calls, 1);
    tap(Vec2(100, 100));
    EXPECT_EQ(calls, 1);
}

TEST_F(MenuTest, PicturesFollowTheStateEachWithItsOwnOpacity) {
    MenuItemImage* i = item(1);
    i->getSelectedImage()->setOpacity(240);
    i->getDisabledImage()->setOpacity(150);
    auto shown = [&] {
        // Returns the first visible picture in the order normal, selected, disabled. A match on a
        // later one therefore also proves the earlier ones are hidden.
        for (Node* n : {i->getNormalImage(), i->getSelectedImage(), i->getDisabledImage()})
            if (n->isVisible()) return n;
        return static_cast<Node*>(nullptr);
    };
    EXPECT_EQ(shown(), i->getNormalImage());
    i->setEnabled(false);
    EXPECT_EQ(shown(), i->getDisabledImage());
    EXPECT_EQ(shown()->getOpacity(), 150);
    i->setEnabled(true);
    i->selected();
    EXPECT_EQ(shown(), i->getSelectedImage());
    EXPECT_EQ(shown()->getOpacity(), 240);
    i->unselected();
    // The item's own fade reaches its pictures.
    Menu* m = menuAtOrigin({i});
    m->setOpacity(128);
    EXPECT_EQ(i->getNormalImage()->getDisplayedOpacity(), 128);
    // Opacities multiply down the tree from menu to item to picture: 240 * 128 / 255 is 120 in
    // whole numbers. The normal picture starts at 255 and ends at 128.
    EXPECT_EQ(i->getSelectedImage()->getDisplayedOpacity(), 240 * 128 / 255);
}

TEST_F(MenuTest, DisabledItemsCanShowTheirSelectedPicture) {
    // The life dots: disabled items (never touchable) showing green or red.
    std::vector<MenuItem*> dots;
    for (int k = 1; k <= 5; ++k) {
        MenuItemImage* dot = MenuItemImage::create("dot.png", "btn_sel.png", nullptr);
        ASSERT_NE(dot, nullptr);
        dot->setEnabled(false);
        dots.push_back(dot);
    }
    Menu* lives = menuAtOrigin(dots);
    const int lifeLeft = 3;
    for (int k = 1; k <= 5; ++k) {
        auto* dot = static_cast<MenuItemImage*>(dots[size_t(k - 1)]);
        // With 3 lives left, dots 4 and 5 become selected and dots 1 to 3 do not. This works on
        // disabled items too, so selection can be set from code where touch cannot.
        if (lifeLeft < k) dot->selected();
        else dot->unselected();
    }
    for (int k = 1; k <= 5; ++k) {
        auto* dot = static_cast<MenuItemImage*>(dots[size_t(k - 1)]);
        EXPECT_EQ(dot->getSelectedImage()->isVisible(), lifeLeft < k) << k;
        EXPECT_EQ(dot->getNormalImage()->isVisible(), lifeLeft >= k) << k;
    }
    // Still not touchable: a press on a red dot leaves it red.
    lives->alignItemsHorizontallyWithPadding(-2);
    const Rect box = dots[4]->getWorldBoundingBox();
    touch(TouchPhase::Began, Vec2(box.getMidX(), box.getMidY()));
    EXPECT_EQ(lives->getSelectedItem(), nullptr);
    touch(TouchPhase::Ended, Vec2(box.getMidX(), box.getMidY()));
    // An ordinary press and release would have ended by deselecting the dot, so its being still
    // selected shows that the menu left it alone.
    EXPECT_TRUE(dots[4]->isSelected());
    EXPECT_TRUE(static_cast<MenuItemImage*>(dots[4])->getSelectedImage()->isVisible());
}

TEST_F(MenuTest, ImagesSwappedAtRunTime) {
    MenuItemImage* i = item(1);
    i->getNormalImage()->setOpacity(240);
    // Kept to tell a new picture in the same node from a new node.
    Node* before = i->getNormalImage();
    // By file: the same picture node shows the new file and keeps its opacity.
    i->setNormalImage("dot.png");
    EXPECT_EQ(i->getNormalImage(), before);
    EXPECT_EQ(i->getNormalImage()->getOpacity(), 240);
    // The item takes its size from the normal picture, so the touch area shrinks from 100 x 50 to
    // 20 x 20 as well.
    EXPECT_EQ(i->getContentSize(), Size(20, 20));
    // By node: the new node replaces the old one.
    Sprite* replacement = Sprite::create("btn_sel.png");
    i->setSelectedImage(replacement);
    EXPECT_EQ(i->getSelectedImage(), replacement);
    EXPECT_EQ(replacement->getParent(), i);
    // The cast picks the node overload, since a bare null pointer could also stand for a file
    // name.
    i->setNormalImage(static_cast<Node*>(nullptr));  // refused: an item always has a picture
    EXPECT_EQ(i->getNormalImage(), before);
    i->setDisabledImage(static_cast<Node*>(nullptr));
    EXPECT_EQ(i->getDisabledImage(), nullptr);
    // With its disabled picture removed, a disabled item falls back to the normal one.
    i->setEnabled(false);
    EXPECT_TRUE(i->getNormalImage()->isVisible());
}

TEST_F(MenuTest, ItemsWithMissingPictures) {
    // The normal picture is the one an item cannot do without, so creation returns null when it is
    // missing, whether it was given as a file or as a node.
    EXPECT_EQ(MenuItemImage::create("missing.png", "btn_sel.png", nullptr), nullptr);
    EXPECT_EQ(MenuItemSprite::create(nullptr, Sprite::create("btn.png"), nullptr), nullptr);
    // A missing pressed picture leaves the normal one showing while pressed.
    MenuItemImage* i = MenuItemImage::create("btn.png", "missing_sel.png", nullptr);
    ASSERT_NE(i, nullptr);
    // The item is still made when the pressed picture fails to load, so callers have to allow for
    // null here.
    EXPECT_EQ(i->getSelectedImage(), nullptr);
    i->selected();
    EXPECT_TRUE(i->getNormalImage()->isVisible());
}

TEST_F(MenuTest, AlignmentLaysItemsOutAroundTheMenuOrigin) {
    MenuItemImage* a = item(1);
    MenuItemImage* b = item(2);
    MenuItemImage* c = item(3);
    // Layout uses the scaled size, so this item counts as 50 wide and 25 high.
    c->setScale(0.5f);
    Menu* m = Menu::create(a, b, c);
    m->alignItemsVerticallyWithPadding(200);
    // Heights 50, 50, 25 plus two gaps of 200: 525 in all, centred on 0.
    EXPECT_FLOAT_EQ(a->getPositionY(), 262.5f - 25);
    EXPECT_FLOAT_EQ(b->getPositionY(), 262.5f - 50 - 200 - 25);
    EXPECT_FLOAT_EQ(c->getPositionY(), -262.5f + 12.5f);
    EXPECT_FLOAT_EQ(a->getPositionX(), 0);
    m->alignItemsHorizontallyWithPadding(-2);
    // Widths 100, 100, 50 less two overlaps of 2: 246.
    EXPECT_FLOAT_EQ(a->getPositionX(), -123 + 50);
    EXPECT_FLOAT_EQ(b->getPositionX(), -123 + 98 + 50);
    EXPECT_FLOAT_EQ(c->getPositionX(), 123 - 25);
    // Aligning in a row also sets y to 0, so nothing of the earlier column remains.
    EXPECT_FLOAT_EQ(c->getPositionY(), 0);
}

TEST_F(MenuTest, LabelItemTakesTheLabelSizeAndGreysOutWhenDisabled) {
    Label* caption = Label::createWithTTF("Privacy Policy", "ARLRDBD.ttf", 26);
    caption->enableUnderline();
    caption->setColor(Color3B(255, 255, 255));
    Ref* sender = nullptr;
    MenuItemLabel* link = MenuItemLabel::create(caption, [&](Ref* s) { sender = s; });
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->getContentSize(), caption->getContentSize());
    link->setPosition(320, 75);
    menuAtOrigin({link});
    tap(Vec2(320, 75));
    EXPECT_EQ(sender, link);

    link->setEnabled(false);
    // The item recolours the label itself, so the label's own colour has to be remembered for the
    // next step, where enabling brings the white back.
    EXPECT_EQ(caption->getColor(), link->getDisabledColor());
    link->setEnabled(true);
    EXPECT_EQ(caption->getColor(), Color3B(255, 255, 255));
    const float before = link->getContentSize().width;
    // A new text must resize the item together with its label, or the touch area would stay that
    // of the shorter caption.
    link->setString("Privacy Policy and Terms");
    EXPECT_GT(link->getContentSize().width, before);
    EXPECT_EQ(MenuItemLabel::create(nullptr), nullptr);
}

}  // namespace
