// The loading scene: an interstitial after half a second, then the scene its target names.
#include "home/LoadingScreen.h"
#include "Classes/support/MainScreenTestSupport.h"

using namespace hometest;

namespace {

// Runs the loading scene on the test clock and reads which screen is up before and after each
// step, both for targets that name a screen and for target 4, which goes back.
class LoadingScreenTest : public HomeTest {};

TEST_F(LoadingScreenTest, AsksForAnInterstitialThenGoesWhereItsTargetSays) {
    struct Case {
        int target;
        const char* screen;
    };
    // 0 and 7 both end at the computer setup, the choice for a target with no screen of its own.
    const Case cases[] = {{1, "MainScreen"}, {3, "PlayArea"}, {0, "LevelScreen_computer"}, {7, "LevelScreen_computer"}};
    int ads = 0;
    shellHooks().adsShowFullAd = [&ads] { ++ads; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        ads = 0;
        director()->replaceScene(LoadingScreen::createScene(c.target));
        EXPECT_EQ(sceneName, c.target);
        // The checks fall at 0.45, 0.55, 0.95 and 1.05 s, bracketing the ad at 0.5 s and the
        // change of screen at 1 s.
        seconds(0.45f);
        EXPECT_EQ(ads, 0);
        seconds(0.1f);
        EXPECT_EQ(ads, 1);
        seconds(0.4f);
        EXPECT_EQ(runningScreen(), "LoadingScreen");
        seconds(0.1f);
        EXPECT_EQ(runningScreen(), c.screen);
    }
}

TEST_F(LoadingScreenTest, BackGoesToTheSceneBelowOrHomeWhenThereIsNone) {
    openHome();
    director()->pushScene(LoadingScreen::createScene(4));
    seconds(1.1f);
    EXPECT_EQ(director()->getSceneCount(), 1u);
    EXPECT_EQ(runningScreen(), "MainScreen");

    // With nothing below, going back must open home and not end the program.
    director()->replaceScene(LoadingScreen::createScene(4));  // the only scene
    seconds(1.1f);
    EXPECT_FALSE(director()->isEnding());
    EXPECT_EQ(runningScreen(), "MainScreen");
}

}  // namespace
