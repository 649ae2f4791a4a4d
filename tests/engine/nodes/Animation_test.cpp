/*
 * Tests frame animations end to end: numbered files become an Animation, Animate plays it on a
 * Sprite, and the Director's loop moves time on. No real time passes; each loop call advances a
 * virtual clock by a sixtieth of a second, so the frame to expect at a given moment can be worked
 * out. The shown picture is read back from the sprite's texture file name and often its size.
 * Cached animations are shared between sprites, while the progress of a run belongs to the action.
 */
#include <gtest/gtest.h>

#include "engine/actions/Actions.h"
#include "engine/nodes/Animation.h"
#include "engine/scene/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/media/Image.h"
#include "engine/scene/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/media/TextureCache.h"
#include "engine/support/TempDir.h"
#include "engine/support/TestImages.h"

using namespace engine;

namespace {

using testsupport::solidImage;

// Sets up a running scene with three star pictures, 10, 20 and 30 wide, and a 64 x 64 token. No
// two share a size, so a sprite that changes its texture but not its size is caught.
class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        TextureCache::getInstance()->removeAllTextures();
        AnimationCache::getInstance()->removeAllAnimations();
        savedPaths_ = FileUtils::getInstance().getSearchPaths();
        FileUtils::getInstance().addSearchPath(dir_.path(), true);
        // Frames of different sizes, so the shown frame can be read off the sprite's size too.
        for (int i = 1; i <= 3; ++i)
            ASSERT_TRUE(savePNG(solidImage(10 * i, 10, uint8_t(80 * i), 0, 0), dir_.file("star_" + std::to_string(i) + ".png")));
        ASSERT_TRUE(savePNG(solidImage(64, 64, 0, 0, 255), dir_.file("token.png")));
        scene_ = Scene::create();
        // scene_ is a plain pointer that relies on the Director to keep the scene alive; it must
        // not be used after reset(). The one frame run here lets the scene start before a test
        // adds sprites.
        Director::getInstance()->runWithScene(scene_);
        tick(1);
    }
    void TearDown() override {
        Director::getInstance()->reset();
        AnimationCache::getInstance()->removeAllAnimations();
        TextureCache::getInstance()->removeAllTextures();
        FileUtils::getInstance().setSearchPaths(savedPaths_);
    }
    // Six frames make 0.1 s, the stars' default time per picture, so tick(6) moves such an
    // animation on by one picture.
    static void tick(int frames) {
        for (int i = 0; i < frames; ++i) Director::getInstance()->mainLoop(1.f / 60);
    }
    Sprite* token() {
        Sprite* s = Sprite::create("token.png");
        scene_->addChild(s);
        return s;
    }
    static Animation* stars(float delay = 0.1f) {
        return Animation::create(Animation::numberedFiles("star_%d.png", 1, 3), delay);
    }
    static std::string shown(const Sprite* s) { return s->getTextureFileName(); }

    testsupport::TempDir dir_;
    std::vector<std::string> savedPaths_;
    Scene* scene_ = nullptr;
};

TEST_F(AnimationTest, FramesFollowTheVirtualClockAndTheLastOneStays) {
    Sprite* s = token();
    Animation* a = stars();
    // Three pictures at 0.1 s each.
    EXPECT_FLOAT_EQ(a->getDuration(), 0.3f);
    s->runAction(Animate::create(a));
    tick(1);
    EXPECT_EQ(shown(s), "star_1.png");
    EXPECT_EQ(s->getContentSize(), Size(10, 10));
    // The frame that starts the action already counts: 1 + 5 frames are 0.1 s, just when the
    // second picture is due.
    tick(5);  // 0.1 s
    EXPECT_EQ(shown(s), "star_2.png");
    tick(6);
    EXPECT_EQ(shown(s), "star_3.png");
    EXPECT_EQ(s->getContentSize(), Size(30, 10));
    // This brings the total to 18 frames or 0.3 s, the whole length, so the action ends here and
    // the last picture stays.
    tick(6);
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(shown(s), "star_3.png");
}

TEST_F(AnimationTest, OriginalFrameComesBackOnlyWhenAsked) {
    for (bool restore : {false, true}) {
        SCOPED_TRACE(restore);
        Sprite* s = token();
        RefPtr<Animation> a(stars());  // kept across frames, as the screens keep theirs
        a->setRestoreOriginalFrame(restore);
        s->runAction(Animate::create(a.get()));
        // 30 frames are 0.5 s, well past the end at 0.3 s.
        tick(30);
        EXPECT_EQ(shown(s), restore ? "token.png" : "star_3.png");
        EXPECT_EQ(s->getContentSize(), restore ? Size(64, 64) : Size(30, 10));
        // Stopped half-way, too.
        s->runAction(Animate::create(a.get()));
        // 8 frames are 0.13 s, inside the second picture's span from 0.1 to 0.2 s. Stopping has to
        // restore the token just as finishing does.
        tick(8);
        s->stopAllActions();
        EXPECT_EQ(shown(s), restore ? "token.png" : "star_2.png");
    }
}

TEST_F(AnimationTest, RepeatForeverCyclesAndLoopsRepeatTheFrames) {
    Sprite* forever = token();
    Sprite* twice = token();
    forever->runAction(RepeatForever::create(Animate::create(stars())));
    // Two loops of 0.3 s last 0.6 s, or 36 frames.
    twice->runAction(Animate::create(Animation::create(Animation::numberedFiles("star_%d.png", 1, 3), 0.1f, 2)));
    // One frame ahead, so each later check falls just after a change of picture and not on it.
    tick(1);
    const char* expected[] = {"star_1.png", "star_2.png", "star_3.png"};
    // One check a frame for 1.2 s: frame i shows from i * 0.1 s on, round after round.
    for (int step = 0; step < 12; ++step) {
        SCOPED_TRACE(step);
        // Step 4 is checked at frame 1 + 4 * 6 = 25, about 0.42 s in; that is 4 pictures on, and 4
        // % 3 = 1 gives star_2.png in the second round.
        EXPECT_EQ(shown(forever), expected[step % 3]);
        // Step 6 would fall on frame 37, after the two loops have ended, so the finished sprite is
        // checked once after the loop instead.
        if (step < 6) {
            EXPECT_EQ(shown(twice), expected[step % 3]);
        }
        tick(6);
    }
    EXPECT_EQ(forever->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(twice->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(shown(twice), "star_3.png");
}

TEST_F(AnimationTest, SpritesSharingACachedAnimationStepIndependently) {
    AnimationCache::getInstance()->addAnimation(stars(), "glow");
    Animation* cached = AnimationCache::getInstance()->getAnimation("glow");
    ASSERT_NE(cached, nullptr);
    Sprite* first = token();
    Sprite* second = token();
    Animate* shared = Animate::create(cached);
    first->runAction(RepeatForever::create(shared));
    // The first sprite gets a lead of 0.1 s, so it should stay one picture ahead of the second.
    tick(6);
    // A clone, because an action keeps its own target and progress and cannot run on two sprites
    // at once.
    second->runAction(RepeatForever::create(shared->clone()));
    // A later change to the cached animation changes no running action.
    cached->setDelayPerUnit(10);
    tick(1);
    EXPECT_EQ(shown(first), "star_2.png");
    EXPECT_EQ(shown(second), "star_1.png");
    tick(6);
    EXPECT_EQ(shown(first), "star_3.png");
    EXPECT_EQ(shown(second), "star_2.png");
    // Only the first stops; the second must still reach the last picture by itself.
    first->stopAllActions();
    tick(6);
    EXPECT_EQ(shown(first), "star_3.png");
    EXPECT_EQ(shown(second), "star_3.png");
}

TEST_F(AnimationTest, CacheKeepsReplacesAndForgetsAnimationsByName) {
    AnimationCache* cache = AnimationCache::getInstance();
    Animation* first = stars();
    cache->addAnimation(first, "shine");
    tick(2);  // the frame's pool lets go; the cache keeps it
    EXPECT_EQ(cache->getAnimation("shine"), first);
    EXPECT_EQ(first->getFrameCount(), 3u);
    // Once replaced, the first animation may be gone, since the frames above emptied the pool and
    // the cache was what held it; only the second is used from here on.
    Animation* second = stars(0.2f);
    cache->addAnimation(second, "shine");
    EXPECT_EQ(cache->getAnimation("shine"), second);
    cache->removeAnimation("shine");
    EXPECT_EQ(cache->getAnimation("shine"), nullptr);
    EXPECT_EQ(cache->getAnimation("never added"), nullptr);
}

TEST_F(AnimationTest, MissingFramesAreLeftOutAndEmptyAnimationsDoNothing) {
    // star_9.png was never written, so two of the three names give frames and the animation goes
    // on without a gap.
    Animation* a = Animation::create({"star_1.png", "star_9.png", "star_3.png"}, 0.1f);
    EXPECT_EQ(a->getFrameCount(), 2u);
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    Sprite* s = token();
    // With no frames the action ends by itself and leaves the sprite's own picture alone, whereas
    // a null animation gives no action at all.
    s->runAction(Animate::create(Animation::create()));
    tick(3);
    EXPECT_EQ(shown(s), "token.png");
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimationTest, ReverseShowsTheFramesBackwards) {
    Sprite* s = token();
    s->runAction(Animate::create(stars())->reverse());
    tick(1);
    EXPECT_EQ(shown(s), "star_3.png");
    // 13 frames are about 0.22 s, inside the third span, where the reversed order shows the first
    // picture.
    tick(12);
    EXPECT_EQ(shown(s), "star_1.png");
}

// Both ends of the range are included, and a start beyond the end gives an empty list. Only "%d"
// is replaced, as plain text: used as a printf format, the "%s" in the third case would read an
// argument that was never passed.
TEST_F(AnimationTest, NumberedFilesTable) {
    using Names = std::vector<std::string>;
    EXPECT_EQ(Animation::numberedFiles("Dice_Run_%d.png", 1, 3), (Names{"Dice_Run_1.png", "Dice_Run_2.png", "Dice_Run_3.png"}));
    EXPECT_EQ(Animation::numberedFiles("setting_back_part_1_%d.png", 40, 41),
              (Names{"setting_back_part_1_40.png", "setting_back_part_1_41.png"}));
    EXPECT_EQ(Animation::numberedFiles("100%s_%d.png", 1, 1), (Names{"100%s_1.png"}));  // never a format
    EXPECT_TRUE(Animation::numberedFiles("x_%d.png", 3, 1).empty());
}

}  // namespace
