#include "platform/host/HostActivity.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/scene/Director.h"
#include "engine/support/TempDir.h"

using platform::host::HostActivity;
using platform::host::HostUiEvent;

namespace {

// Advances the main loop by one sixtieth of a second, which is enough to deliver callbacks that
// are waiting for the next frame.
void frame() { engine::Director::getInstance()->mainLoop(1.0f / 60); }

class HostActivityTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::getInstance()->reset();
        host().reset();
        ASSERT_FALSE(tmp_.path().empty());
        dir_ = tmp_.path();
        host().setDataDirectory(dir_.string());
    }
    void TearDown() override {
        frame();
        host().reset();
        host().setDataDirectory("");  // the folder goes with the test
    }
    static HostActivity& host() { return HostActivity::getInstance(); }
    testsupport::TempDir tmp_{"ludo-host"};
    std::filesystem::path dir_;
};

TEST_F(HostActivityTest, MissingMethodsAreSkippedAndQueriesAnswerFalse) {
    // The answer is true at first, so the false further down comes from marking the method missing
    // and not from a default.
    EXPECT_TRUE(host().callStaticBoolMethod("isConnected"));
    host().setMethodMissing("isConnected", true);
    EXPECT_FALSE(host().hasStaticMethod("isConnected"));
    EXPECT_FALSE(host().callStaticBoolMethod("isConnected"));
    host().setMethodMissing("showLoadingBar", true);
    EXPECT_FALSE(host().callStaticVoidMethod("showLoadingBar"));
    EXPECT_FALSE(host().loadingBarShown());
    // A name the host does not know behaves like a method marked missing: the answer is false and
    // the call log notes it.
    EXPECT_FALSE(host().callStaticBoolMethod("noSuchMethod"));
    EXPECT_EQ(host().callLog().back(), "noSuchMethod (missing)");
}

TEST_F(HostActivityTest, AdMethodsAnswerAsScripted) {
    EXPECT_FALSE(host().callStaticBoolMethod("showApplovinRewardAd"));
    host().setBoolAnswer("showApplovinRewardAd", true);
    EXPECT_TRUE(host().callStaticBoolMethod("showApplovinRewardAd"));
    // The call made before an answer was scripted counts too.
    EXPECT_EQ(host().callCount("showApplovinRewardAd"), 2);
}

TEST_F(HostActivityTest, DeviceIdIsStableAcrossRestartsAndCanBeOverridden) {
    const std::string first = host().callStaticStringMethod("findDeviceID");
    EXPECT_EQ(first.size(), 16u);
    host().reset();  // a new process on the same data folder
    host().setDataDirectory(dir_.string());
    // The host was reset in between, so the equal id has to come from what was kept in the data
    // folder.
    EXPECT_EQ(host().callStaticStringMethod("findDeviceID"), first);

    platform::host::setDeviceIdOverride("device-B");
    EXPECT_EQ(host().callStaticStringMethod("findDeviceID"), "device-B");
    platform::host::setDeviceIdOverride("");
    // Clearing the override brings the first id back, so the override did not replace the stored
    // one.
    EXPECT_EQ(host().callStaticStringMethod("findDeviceID"), first);
}

TEST_F(HostActivityTest, CallbacksArriveOnALaterFrameAndTakeTheSpinnerDown) {
    int volumeOffCalls = 0;
    host().registerNative("volumeOff", [&] { ++volumeOffCalls; });
    host().callStaticVoidMethod("showLoadingBar");
    EXPECT_TRUE(host().loadingBarShown());
    // True says that the event was accepted, not that the native has run; the counter is still 0
    // until the next frame.
    EXPECT_TRUE(platform::host::handleDriverEvent("volume-off", ""));
    EXPECT_EQ(volumeOffCalls, 0);
    frame();
    EXPECT_EQ(volumeOffCalls, 1);
    // Nothing here hides the loading bar explicitly; delivering the callback does it.
    EXPECT_FALSE(host().loadingBarShown());
}

TEST_F(HostActivityTest, ShareCopiesThePictureAndClosesOnALaterFrame) {
    const auto picture = dir_ / "Saved_Image.png";
    { std::ofstream(picture, std::ios::binary) << "PNGDATA"; }
    int closed = 0;
    host().registerNative("saveShareCallback", [&] { ++closed; });
    // The hook's events are kept in order, so the comparison at the end also proves that the sheet
    // opened before it closed.
    std::vector<HostUiEvent> shown;
    host().setUiHook([&](HostUiEvent e, const std::string&) { shown.push_back(e); });

    ASSERT_TRUE(host().callStaticVoidMethod("sharePhoto", picture.string()));
    EXPECT_TRUE(host().shareSheetOpen());
    EXPECT_EQ(closed, 0);
    // The shared file is a copy in a folder named "shared", not the picture itself. Its content is
    // compared as plain bytes, so the picture need not be a real image.
    const std::filesystem::path copy = host().lastSharedFile();
    EXPECT_EQ(copy.parent_path().filename(), "shared");
    std::ifstream in(copy, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "PNGDATA");
    frame();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(host().shareSheetOpen());
    EXPECT_EQ(shown, (std::vector<HostUiEvent>{HostUiEvent::ShareSheetShown, HostUiEvent::ShareSheetClosed}));
}

TEST_F(HostActivityTest, ShareWithAnEmptyPathSharesTextAndCanWaitForTheDriver) {
    int closed = 0;
    host().registerNative("saveShareCallback", [&] { ++closed; });
    // With this off the sheet stays open however many frames pass, and only the share-done event
    // closes it.
    host().setShareClosesByItself(false);
    host().callStaticVoidMethod("sharePhoto", "");
    EXPECT_EQ(host().lastSharedFile(), "");
    frame();
    frame();
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(host().shareSheetOpen());
    EXPECT_TRUE(platform::host::handleDriverEvent("share-done", ""));
    frame();
    EXPECT_EQ(closed, 1);
}

TEST_F(HostActivityTest, AnUnreadablePictureStillOpensAndClosesTheSheet) {
    int closed = 0;
    host().registerNative("saveShareCallback", [&] { ++closed; });
    // The picture does not exist, so no file is shared, yet the callback still has to come or a
    // game waiting for it would be stuck.
    host().callStaticVoidMethod("sharePhoto", (dir_ / "missing.png").string());
    EXPECT_EQ(host().lastSharedFile(), "");
    frame();
    EXPECT_EQ(closed, 1);
}

TEST_F(HostActivityTest, ExitDialogYesEndsTheProgramThroughTheQuitHook) {
    bool quit = false;
    host().setQuitHook([&] { quit = true; });
    // An event is accepted when its name is known, even if it has nothing to act on, so this
    // returns true without quitting.
    EXPECT_TRUE(platform::host::handleDriverEvent("exit-yes", ""));  // no dialog open: ignored
    EXPECT_FALSE(quit);
    host().callStaticVoidMethod("showExitPop");
    EXPECT_TRUE(host().exitDialogShown());
    platform::host::handleDriverEvent("exit-no", "");
    EXPECT_FALSE(quit);
    // The dialog is opened again after the no, because a yes counts only while one is showing.
    host().callStaticVoidMethod("showExitPop");
    platform::host::handleDriverEvent("exit-yes", "");
    EXPECT_TRUE(quit);
    EXPECT_TRUE(host().quitRequested());
}

TEST_F(HostActivityTest, DriverEvents) {
    std::vector<std::string> got;
    for (const char* name : {"rewardAdSuccessCallback", "rewardAdFailedCallback", "whenCloseFullAd",
                             "failedToLoadBanner", "resetviewscale1", "volumeOn"}) {
        // The name is captured by value because the loop variable changes with each turn, while
        // got is shared by reference.
        host().registerNative(name, [&got, name] { got.push_back(name); });
    }
    float height = -1;
    // Height starts at -1, a value the host refuses, so it cannot be mistaken for a delivered one.
    host().registerNativeFloat("resetviewscale", [&](float h) { height = h; });

    struct Case { const char* event; const char* arg; bool accepted; };
    // The first six events match the registered names above, in the same order. The refused ones
    // cover an empty, a partly numeric and a negative height, an unknown word for online, and an
    // unknown event; "12px" must be refused as a whole and not read as 12.
    const Case cases[] = {
        {"reward-earned", "", true}, {"reward-failed", "", true}, {"interstitial-closed", "", true},
        {"banner-failed", "", true}, {"banner-removed", "", true}, {"volume-on", "", true},
        {"banner-height", "100", true}, {"banner-height", "", false}, {"banner-height", "12px", false},
        {"banner-height", "-3", false}, {"online", "off", true}, {"online", "maybe", false},
        {"dance", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::host::handleDriverEvent(c.event, c.arg), c.accepted) << c.event << " " << c.arg;
    }
    frame();
    // One frame delivers everything that was queued, in the order of the events.
    EXPECT_EQ(got, (std::vector<std::string>{"rewardAdSuccessCallback", "rewardAdFailedCallback", "whenCloseFullAd",
                                             "failedToLoadBanner", "resetviewscale1", "volumeOn"}));
    // The refused heights come after 100 in the table, so a 100 here shows that none of them got
    // through.
    EXPECT_FLOAT_EQ(height, 100);
    EXPECT_FALSE(host().callStaticBoolMethod("isConnected"));
    EXPECT_TRUE(platform::host::handleDriverEvent("online", "on"));
    EXPECT_TRUE(host().callStaticBoolMethod("isConnected"));
}

TEST_F(HostActivityTest, UnregisteredNativesAreReportedNotDelivered) {
    EXPECT_FALSE(host().sendNative("whenCloseFullAd"));
    EXPECT_FALSE(host().sendNativeFloat("resetviewscale", 5));
    // A string native is asked directly and answers within the call, without a frame; an
    // unregistered one gives an empty string.
    EXPECT_EQ(host().askNativeString("initScaleVal"), "");
    host().registerNativeString("initScaleVal", [] { return std::string("key-from-settings"); });
    EXPECT_EQ(host().askNativeString("initScaleVal"), "key-from-settings");
}

}  // namespace
