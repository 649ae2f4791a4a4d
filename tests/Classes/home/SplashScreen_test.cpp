// The splash screen as the launch opens it: pictures cached at half a second, plug-ins, music
// and the home screen at 1.5 s, and no input meanwhile.
#include "Classes/support/MainScreenTestSupport.h"
#include "home/SplashScreen.h"
#include "engine/media/TextureCache.h"

using namespace hometest;

namespace {

// Runs the splash screen on simulated time and looks just before and just after each of its steps:
// the preload at 0.5 s and the move to the home screen at 1.5 s. The plug-in hooks are replaced by
// ones that write to a list, so a test can see whether they ran, how often and in which order.
class SplashScreenTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        registerSplashScreenHooks();
        shellHooks().adsInitSDKBox = [this] { plugins.push_back("init"); };
        shellHooks().adsLoadSDKBox = [this] { plugins.push_back("load"); };
    }
    // Null when no scene is running, when the scene is empty, or when its first child is some
    // other screen, as it is once the home screen has taken over.
    SplashScreen* splash() const {
        engine::Scene* scene = director()->getRunningScene();
        return scene && !scene->getChildren().empty() ? dynamic_cast<SplashScreen*>(scene->getChildren().front()) : nullptr;
    }
    std::vector<std::string> plugins;
};

TEST_F(SplashScreenTest, LaunchOpensItPreloadsAtHalfASecondAndGoesHomeAtOneAndAHalf) {
    GameApp::createApplication()->applicationDidFinishLaunching();
    frames(1);
    ASSERT_EQ(runningScreen(), "SplashScreen");
    SplashScreen* screen = splash();
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    seconds(0.45f);
    EXPECT_FALSE(screen->hasPreloaded());
    EXPECT_EQ(cache->getTextureForKey("MN_Flag_name_193.png"), nullptr);
    seconds(0.1f);
    EXPECT_TRUE(screen->hasPreloaded());
    EXPECT_EQ(screen->getPreloadedCount(), 1004u);  // every listed picture exists and decodes
    EXPECT_NE(cache->getTextureForKey("MN_Flag_name_193.png"), nullptr);
    EXPECT_NE(cache->getTextureForKey("Dice_Run_6_9.png"), nullptr);

    // The waits add up to 0.45 + 0.1 + 0.85 = 1.4 s, still before the change; the 0.1 s that
    // follows reaches 1.5 s.
    seconds(0.85f);
    EXPECT_EQ(runningScreen(), "SplashScreen");
    EXPECT_TRUE(plugins.empty());
    seconds(0.1f);
    EXPECT_EQ(runningScreen(), "MainScreen");
    EXPECT_EQ(plugins, (std::vector<std::string>{"init", "load"}));
    EXPECT_EQ(audio().currentMusic(), "bg_music.mp3");
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    seconds(3);
    EXPECT_EQ(plugins.size(), 2u);  // started once, by the splash only
}

TEST_F(SplashScreenTest, MusicSwitchedOffStillLoopsSilentlyAndComesBackWithoutARestart) {
    launch(0);
    // Switched off before the splash screen starts the music, which must then loop at volume 0 so
    // that switching it on needs only a volume change.
    GameApp::setMusicStatus(false);
    director()->replaceScene(SplashScreen::createScene());
    seconds(1.6f);
    ASSERT_EQ(runningScreen(), "MainScreen");
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 0.0f);
    audio().clearCalls();
    GameApp::setMusicStatus(true);
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), bg_sound_volume);
    for (const std::string& call : audio().callNames()) EXPECT_NE(call, "playBackgroundMusic");
}

TEST_F(SplashScreenTest, TouchesAndTheBackKeyDoNothing) {
    launch(0);
    director()->replaceScene(SplashScreen::createScene());
    frames(2);
    tapWorld(engine::Vec2(320, 568));
    pressBack();
    // Short of the 1.5 s at which the splash screen leaves by itself, so finding another screen
    // here would mean that the touch or the key had caused it.
    seconds(1);
    EXPECT_FALSE(host().exitDialogShown());
    EXPECT_EQ(runningScreen(), "SplashScreen");
}

}  // namespace
