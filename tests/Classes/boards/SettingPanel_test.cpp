// The corner menu on a running board: unfolding, home, the sound switch, and sharing (a capture
// that works, one that fails, and taps while a share is still open); the result popup's share
// follows the same rules.
#include "boards/SettingPanel.h"

#include <gtest/gtest.h>

#include <fstream>

#include "shell/GameGlobals.h"
#include "setup/LevelScreen_computer.h"
#include "setup/LevelScreen_multiplayer.h"
#include "Classes/support/PlayAreaTestSupport.h"
#include "engine/nodes/MenuItem.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Renderer.h"

namespace {

using boardtest::BoardTest;
using boardtest::host;

// Writes a stand-in picture for every capture, as a real renderer writes the frame.
class CapturingRenderer : public engine::FrameRenderer {
public:
    bool presentsFrames() const override { return false; }
    void present(const engine::DrawList&, const engine::GLView&) override {}
    // Counting first and writing the file second lets a test tell a refused tap from one that
    // reached the renderer. The file holds three letters, not a real image: the tests check the
    // count and the file name.
    bool capture(const engine::DrawList&, const engine::GLView&, const std::string& path) override {
        ++captures;
        std::ofstream(path) << "png";
        return true;
    }
    int captures = 0;
};

class SettingPanelTest : public BoardTest {
protected:
    // The base fixture goes first because open works on the board environment it prepares. The
    // ASSERT matters here: a fatal failure in SetUp keeps the test body from running, so no test
    // dereferences a null menu.
    void SetUp() override {
        BoardTest::SetUp();
        area = open({1, 3});
        menu = area->settingPanel;
        ASSERT_NE(menu, nullptr);
    }
    // The gear is a toggle, so calling this on an open menu would fold it. The 0.6 s wait outlasts
    // the slide, whose buttons the first test finds enabled after 0.55 s.
    void unfold() {
        tap(menu->item(101));
        wait(0.6f);
    }
    PlayArea* area = nullptr;
    SettingPanel* menu = nullptr;
};

TEST_F(SettingPanelTest, TheGearUnfoldsThreeButtonsToTheRightAndFoldsThemBack) {
    engine::MenuItemImage* gear = menu->item(101);
    EXPECT_TRUE(gear->isShownOnScreen());
    EXPECT_FALSE(menu->item(102)->isVisible());
    tap(gear);
    EXPECT_TRUE(menu->isOpen());
    EXPECT_TRUE(menu->item(104)->isVisible());
    // A sliding button can already be seen but must not take a tap yet.
    EXPECT_FALSE(menu->item(104)->isEnabled());
    wait(0.55f);
    EXPECT_TRUE(menu->item(102)->isEnabled());
    const float width = menu->item(102)->getContentSize().width;
    // Buttons 102 to 104 sit 1.2 widths apart. With a width of 50 they stand 60, 120 and 180 to
    // the right of the gear, all on its height.
    for (int k = 1; k <= 3; ++k) {
        EXPECT_NEAR(menu->item(101 + k)->getPositionX(), gear->getPositionX() + k * 1.2f * width, 0.01f) << k;
        EXPECT_EQ(menu->item(101 + k)->getPositionY(), gear->getPositionY());
    }
    tap(gear);
    EXPECT_FALSE(menu->isOpen());
    EXPECT_FALSE(menu->item(102)->isEnabled());  // already disabled while sliding back
    wait(0.5f);
    // Once the fold has ended the buttons are hidden and back on the gear's x, ready for the next
    // unfolding.
    EXPECT_FALSE(menu->item(104)->isVisible());
    EXPECT_EQ(menu->item(103)->getPositionX(), gear->getPositionX());
}

TEST_F(SettingPanelTest, FoldingDuringAButtonsSquashLeavesItAtItsOwnSize) {
    unfold();
    engine::MenuItemImage* sound = menu->item(103);
    // The size is read before the tap, as the squash changes the scale. Folding at 0.15 s cuts
    // that animation short, and a button that kept the scale of that moment would come back
    // misshapen at the second unfolding.
    const float size = sound->getScaleX();
    tap(sound);
    wait(0.15f);  // mid-squash
    tap(menu->item(101));
    wait(0.5f);
    tap(menu->item(101));
    wait(0.6f);
    EXPECT_FLOAT_EQ(sound->getScaleX(), size);
    EXPECT_FLOAT_EQ(sound->getScaleY(), size);
}

TEST_F(SettingPanelTest, SoundSwitchesMusicAndEffectsTogetherAndClicksOnlyWhenTurningOff) {
    unfold();
    auto* audio = engine::Audio::recorder();
    ASSERT_NE(audio, nullptr);
    // Drops whatever the unfolding recorded, so that the click count below starts at zero.
    audio->clearCalls();
    tap(menu->item(103));
    EXPECT_FALSE(isMusicOn);
    EXPECT_FALSE(isSoundOn);
    EXPECT_EQ(audio->getBackgroundMusicVolume(), 0.0f);
    // The effects go down to 0.001 rather than to zero, unlike the music.
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 0.001f);
    // A tap on one button briefly disables its neighbour too; 0.35 s later it answers again.
    EXPECT_FALSE(menu->item(102)->isEnabled());
    wait(0.35f);
    EXPECT_TRUE(menu->item(102)->isEnabled());
    // Counts over the whole recording since clearCalls, not since the last call. That is why the
    // second check expects 1 again: turning the sound back on added no click. The empty test has
    // to stand before args[0].
    const auto clicks = [&] {
        int n = 0;
        for (const auto& call : audio->calls()) n += call.name == "playEffect" && !call.args.empty() && call.args[0] == "Button_Click.mp3";
        return n;
    };
    EXPECT_EQ(clicks(), 1);
    tap(menu->item(103));
    EXPECT_TRUE(isMusicOn);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 0.5f);
    EXPECT_EQ(clicks(), 1);
}

TEST_F(SettingPanelTest, HomeLeadsToTheSetupScreenOfTheKindOfGame) {
    struct Case {
        int gameType;
        engine::Scene* (*expected)();  // null: the board stays
    };
    const Case cases[] = {{1, &LevelScreen_computer::createScene}, {2, &LevelScreen_multiplayer::createScene}, {3, nullptr}};
    // Each case needs its own board, since home may have replaced the one before, and the menu
    // pointer must be fetched again with it. GameType is set after the board opens, so the menu
    // has to read it later than its own construction.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gameType);
        area = open({1, 3});
        menu = area->settingPanel;
        GameType = c.gameType;
        unfold();
        tap(menu->item(102));
        wait(0.55f);
        // Screens are compared by the class name of their layer. For types 1 and 2 a throwaway
        // scene from the expected factory supplies the name; for type 3 the board's own name is
        // used, as it should still be running.
        const std::string expected =
            c.expected ? c.expected()->getChildren().front()->getClassName() : std::string(area->getClassName());
        EXPECT_EQ(runningLayerClass(), expected);
    }
}

TEST_F(SettingPanelTest, AShareCapturesTheScreenAndOpensTheSheetWithThePicture) {
    CapturingRenderer renderer;
    boardtest::director()->setRenderer(&renderer);
    // Keeps the sheet open until the test sends the callback itself, which gives time to try a
    // second tap.
    host().setShareClosesByItself(false);
    unfold();
    tap(menu->item(104));
    EXPECT_TRUE(isShareRunning);
    EXPECT_TRUE(host().loadingBarShown());
    // The tap hides the menu at once, and two frames later the capture is done and the menu is
    // back.
    EXPECT_FALSE(menu->isVisible());
    testsupport::frames(2);
    EXPECT_EQ(renderer.captures, 1);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(host().shareSheetOpen());
    EXPECT_NE(host().lastSharedFile().find("Saved_Image.png"), std::string::npos);

    // While the sheet is open a share tap does nothing at all, not even the squash.
    wait(0.5f);
    tap(menu->item(104));
    EXPECT_EQ(menu->item(104)->getNumberOfRunningActions(), 0u);
    testsupport::frames(2);
    EXPECT_EQ(renderer.captures, 1);
    // The host's callback is what ends the share; the running flag is clear one frame after it.
    host().sendNative("saveShareCallback");
    testsupport::frames(1);
    EXPECT_FALSE(isShareRunning);
    // The renderer is a local, so the director must let go of it before the test returns. The
    // checks above are EXPECT and not ASSERT, so a failed one still reaches this line.
    boardtest::director()->setRenderer(nullptr);
}

TEST_F(SettingPanelTest, AFailedCaptureGivesTheShareBackAndTheMenuReturns) {
    unfold();  // headless without a renderer: every capture fails
    tap(menu->item(104));
    EXPECT_TRUE(isShareRunning);
    testsupport::frames(2);
    EXPECT_FALSE(isShareRunning);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(host().loadingBarShown());
    EXPECT_FALSE(host().shareSheetOpen());
    // Gives the first tap's press time to finish, so that the second tap meets a button that
    // answers.
    wait(0.4f);
    tap(menu->item(104));
    EXPECT_TRUE(isShareRunning);  // sharing is not blocked for the rest of the run
}

TEST_F(SettingPanelTest, TheResultPopupSharesOnceAtATimeAndAFailureRestoresTheView) {
    // The stored ratio and the scene's scale are both moved away from 1. Otherwise a share that
    // forgot to restore the scale would pass unnoticed.
    engine::SettingsStore::getInstance().setFloatForKey("AdScaleRatio", 0.9f);
    area->getScene()->setScaleY(0.9f);
    // Three pieces of player 3 stand on step 6 and count as finished, while the fourth waits on
    // step 5. The die of 1 takes it from 5 to 6, which ends the game and brings up the result
    // popup.
    for (int k = 1; k <= 3; ++k) {
        area->state.finishedCookery[3] = k;
        place(area, 3, k, -1, 6);
    }
    place(area, 3, 4, -1, 5);
    area->state.currentPlayer = 3;
    area->state.isOneTimeGoOut[3] = true;
    dice({1});
    tap(area->diceSprite);
    wait(0.4f + 11 * dice_speed + 0.6f);
    ASSERT_TRUE(area->resultLayer->isShownOnScreen());
    EXPECT_FALSE(menu->item(101)->isEnabled());

    tap(area->shareButton);
    EXPECT_TRUE(isShareRunning);
    EXPECT_EQ(area->getScene()->getScaleY(), 1.0f);
    tap(area->shareButton);  // refused: no second capture, no press animation
    EXPECT_EQ(area->shareButton->getNumberOfRunningActions(), 1u);
    // No renderer is installed yet, so this capture fails. The failure has to clear the flag, take
    // away the loading bar and put the scale back to 0.9.
    testsupport::frames(2);
    EXPECT_FALSE(isShareRunning);
    EXPECT_FALSE(host().loadingBarShown());
    EXPECT_FLOAT_EQ(area->getScene()->getScaleY(), 0.9f);

    CapturingRenderer renderer;
    boardtest::director()->setRenderer(&renderer);
    wait(0.5f);
    tap(area->shareButton);
    testsupport::frames(2);
    EXPECT_EQ(renderer.captures, 1);
    // The count covers the whole test, so 1 also shows that the failed capture did not reach the
    // host's share.
    EXPECT_EQ(host().callCount("sharePhoto"), 1);
    boardtest::director()->setRenderer(nullptr);
}

}  // namespace
