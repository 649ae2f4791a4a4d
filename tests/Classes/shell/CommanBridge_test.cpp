// The host bridge as the screens use it: settings, connectivity, sharing, links, mails, volumes
// and the rating popup's closing steps.
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "Classes/support/ShellTestSupport.h"
#include "engine/scene/Scene.h"
#include "engine/support/TempDir.h"

using namespace shelltest;

namespace {

class CommanBridgeTest : public ShellTest {
protected:
    CommanBridge* bridge() { return CommanBridge::getInstance(); }
};

// A missing key reads as false, zero or an empty text, so callers cannot tell it from a stored
// value of that kind.
TEST_F(CommanBridgeTest, SettingsAccessorsWriteThroughAndDefaultWhenMissing) {
    EXPECT_FALSE(bridge()->GetBoolUserDefault("never"));
    EXPECT_EQ(bridge()->GetIntUserDefault("never"), 0);
    EXPECT_EQ(bridge()->GetFloatUserDefault("never"), 0.0f);
    EXPECT_EQ(bridge()->GetStringUserDefault("never"), "");
    bridge()->SetBoolUserDefault("b", true);
    bridge()->SetIntUserDefault("i", -7);
    bridge()->SetFloatUserDefault("f", 0.25f);
    bridge()->SetStringUserDefault("s", "text");
    store().reload();  // what a restart would read back: every setter flushed
    EXPECT_TRUE(bridge()->GetBoolUserDefault("b"));
    // Both getters read the same key, so a value set through one accessor is visible through the
    // other.
    EXPECT_TRUE(bridge()->getBoolValue("b"));
    EXPECT_EQ(bridge()->GetIntUserDefault("i"), -7);
    EXPECT_FLOAT_EQ(bridge()->GetFloatUserDefault("f"), 0.25f);
    EXPECT_EQ(bridge()->GetStringUserDefault("s"), "text");
}

TEST_F(CommanBridgeTest, ConnectivityIsFalseWhenTheHostLacksTheMethod) {
    EXPECT_TRUE(bridge()->isInternetConnected());
    host().setConnected(false);
    EXPECT_FALSE(bridge()->isInternetConnected());
    // The connection is restored first, so the false answer below can only come from the missing
    // method.
    host().setConnected(true);
    host().setMethodMissing("isConnected", true);
    EXPECT_FALSE(bridge()->isInternetConnected());
}

// The connection is asked before the link is opened. Offline, the user gets one error message and
// the address is dropped, not kept for later: after reconnecting, the list holds only the second
// request.
TEST_F(CommanBridgeTest, OpenLinkOfflineShowsTheNetworkErrorAndOpensNothing) {
    host().setConnected(false);
    bridge()->openLink("https://example.org/page");
    EXPECT_TRUE(engine::openedUrls().empty());
    EXPECT_EQ(host().callCount("showNetworkErrorMessage"), 1);
    host().setConnected(true);
    bridge()->openLink("https://example.org/page");
    EXPECT_EQ(engine::openedUrls(), std::vector<std::string>{"https://example.org/page"});
    bridge()->showMoreApps();
    EXPECT_EQ(engine::openedUrls().back(), CommanBridge::developerPageUrl());
}

// The addresses are looked up in the store when they are needed, so a value set after the start
// takes effect at once.
TEST_F(CommanBridgeTest, LinksAndAddressesAreSettings) {
    store().setStringForKey("StorePageUrl", "https://store.example.net/ludo");
    store().setStringForKey("SupportMailAddress", "help@example.net");
    EXPECT_EQ(CommanBridge::storePageUrl(), "https://store.example.net/ludo");
    bridge()->openSupportMail();
    ASSERT_FALSE(engine::openedUrls().empty());
    // rfind with position 0 can only match at the start, which makes this a prefix test.
    EXPECT_EQ(engine::openedUrls()[0].rfind("mailto:help@example.net?", 0), 0u);
}

TEST_F(CommanBridgeTest, MailLinksAreWellFormedAndRecordTheReviewChoice) {
    bridge()->openSupportMail();
    // The opener's answer is handled in a later frame, and the choice is recorded only then.
    frames(2);
    ASSERT_EQ(engine::openedUrls().size(), 1u);
    // Subject and body are percent-encoded, %20 for a blank, %2F for the slash and %3A for the
    // colon; a raw blank would break the link.
    EXPECT_EQ(engine::openedUrls()[0],
              "mailto:" + CommanBridge::supportMailAddress() +
                  "?subject=Ludo%20Support%20&body=Please%20write%20below%20your%20feedback%20%2F%20issue%3A");
    EXPECT_EQ(store().getIntegerForKey("isReviewCancle"), 1);

    // The list and the choice are both cleared, so the checks below prove what contactUs does by
    // itself.
    engine::clearOpenedUrls();
    store().setIntegerForKey("isReviewCancle", 0);
    bridge()->contactUs();
    frames(2);
    ASSERT_EQ(engine::openedUrls().size(), 1u);
    EXPECT_EQ(engine::openedUrls()[0],
              "mailto:" + CommanBridge::supportMailAddress() + "?subject=Ludo%20Review%20&body=Write%20us%20your%20valuable%20review");
    EXPECT_EQ(store().getIntegerForKey("isReviewCancle"), 1);
}

// Each request is recorded but answered with failure. The choice is written only after something
// did open, so a failed attempt leaves the key absent and not zero.
TEST_F(CommanBridgeTest, NothingOpenedLeavesTheReviewChoiceAlone) {
    engine::setRecordedOpenAnswer(false);
    bridge()->openSupportMail();
    frames(3);
    // The mail first, then the store page as the fallback.
    EXPECT_EQ(engine::openedUrls().size(), 2u);
    EXPECT_EQ(engine::openedUrls().back(), CommanBridge::storePageUrl());
    EXPECT_FALSE(store().hasKey("isReviewCancle"));
    bridge()->giveRate();
    frames(2);
    EXPECT_FALSE(store().hasKey("isReviewCancle"));
}

TEST_F(CommanBridgeTest, WithoutAMailProgramTheStorePageOpensAndTheChoiceIsRecorded) {
    // Refuses mail links and accepts all others. The mail therefore fails, the store page
    // succeeds, and that second answer is the one that records the choice.
    engine::setRecordedOpenRule([](const std::string& url) { return url.rfind("mailto:", 0) != 0; });
    bridge()->openSupportMail();
    frames(3);
    ASSERT_EQ(engine::openedUrls().size(), 2u);
    EXPECT_EQ(engine::openedUrls()[0].rfind("mailto:", 0), 0u);
    EXPECT_EQ(engine::openedUrls()[1], CommanBridge::storePageUrl());
    EXPECT_EQ(store().getIntegerForKey("isReviewCancle"), 1);
    // The answer is a setting of the whole process; left in place, the rule would refuse mail
    // links in later tests too.
    engine::setRecordedOpenAnswer(true);
}

// A real opener that takes its time and finds no mail program: the frame never waits for it, and
// the store page is tried once its answer is in.
TEST_F(CommanBridgeTest, LinksNeverHoldTheFrameAndTheFallbackWaitsForTheAnswer) {
    // Holds the fake opener and the marker files through which the script and the test signal each
    // other.
    testsupport::TempDir bin;
    const std::string opener = bin.file("xdg-open");
    // The mail opener runs until the test lets it go (or a minute has passed): a frame that waited
    // for it would find it finished.
    const std::string release = bin.file("release"), finished = bin.file("finished");
    // The script notes its argument, and for a mail link waits for the release file, at most 6000
    // * 0.01 s = 60 s, before it leaves the finished marker and exits with 4 as a failure. Other
    // links succeed at once. Sleep needs its full path, because PATH will hold only the temporary
    // folder. The stream is a temporary and closes at the end of this statement, so the script is
    // complete before it is run.
    std::ofstream(opener) << "#!/bin/sh\necho \"$1\" >> '" << bin.file("opened") << "'\n"
                          << "case \"$1\" in mailto:*) i=0; while [ ! -e '" << release << "' ] && [ $i -lt 6000 ]; do "
                          << "/bin/sleep 0.01; i=$((i+1)); done; : > '" << finished << "'; exit 4;; esac\nexit 0\n";
    ::chmod(opener.c_str(), 0755);
    // Copied into a string, because the pointer from getenv may no longer be valid after setenv.
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", bin.path().c_str(), 1);
    // From here real processes are started, so PATH must already lead to the fake opener and not
    // to the desktop's own.
    engine::setUrlOpenerMode(engine::UrlOpenerMode::System);

    bridge()->contactUs();
    frames(1);
    // The script is still waiting for its release, so a finished marker could exist only if the
    // frame had been held for the full minute.
    EXPECT_FALSE(std::filesystem::exists(finished)) << "the frame waited for the opener";
    EXPECT_FALSE(store().hasKey("isReviewCancle"));
    std::ofstream(release) << "go\n";
    // Real time is used here, since the script runs in another process and takes no notice of the
    // game's clock.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!store().hasKey("isReviewCancle") && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Frames have to go on, as they take in the opener's answer, start the store page and
        // record the choice. Waiting without them would end at the deadline.
        frames(1);
    }
    ::setenv("PATH", savedPath.c_str(), 1);
    // PATH and the opener mode belong to the whole process and go back before the final checks, so
    // a failure there cannot affect later tests.
    engine::setUrlOpenerMode(engine::UrlOpenerMode::Record);
    EXPECT_EQ(store().getIntegerForKey("isReviewCancle"), 1);
    // The script appends one line per call, so the order of the lines shows that the store page
    // was tried after the mail.
    std::ifstream opened(bin.file("opened"));
    std::string first, second;
    std::getline(opened, first);
    std::getline(opened, second);
    EXPECT_EQ(first.rfind("mailto:", 0), 0u);
    EXPECT_EQ(second, CommanBridge::storePageUrl());
}

TEST_F(CommanBridgeTest, ShareIsMarkedBeforeTheHostIsAskedAndClearedByItsCallback) {
    // Kept in a named string, so that the pointer passed to the bridge stays valid through the
    // calls below.
    const std::string picture = (resources_ / "avatar.png").string();
    bridge()->openShareSheet(picture.c_str());
    EXPECT_TRUE(isShareRunning);
    frames(1);  // the host's sheet closes and calls back
    EXPECT_FALSE(isShareRunning);

    // A host that answers inside the call: the flag was set before it, so the answer clears it.
    host().setShareAnswersAtOnce(true);
    bridge()->openShareSheet(picture.c_str());
    EXPECT_FALSE(isShareRunning);
    EXPECT_FALSE(host().shareSheetOpen());

    // No share method on this host: the share is not left running for the rest of the run.
    host().setMethodMissing("sharePhoto", true);
    bridge()->openShareSheet(picture.c_str());
    EXPECT_FALSE(isShareRunning);
}

// The callback sets the flag to false and does not toggle it, so a late or repeated answer does no
// harm. It is tried directly and as a host event, which needs a frame to be carried out.
TEST_F(CommanBridgeTest, ShareCallbackWithNoShareRunningLeavesTheFlagFalse) {
    saveShareCallback();
    EXPECT_FALSE(isShareRunning);
    EXPECT_TRUE(platform::host::handleDriverEvent("share-done", ""));
    frames(1);
    EXPECT_FALSE(isShareRunning);
}

TEST_F(CommanBridgeTest, HostVolumeCallbacksFollowTheMusicSwitch) {
    engine::Audio& audio = engine::Audio::getInstance();
    struct Case { bool music, sound; float musicOn, effectsOn; };
    // The two switches are set against each other in both rounds, which shows that the music
    // switch alone decides. With music on, the volumes return to 0.3 and 0.5 although sound is
    // off; with music off, they stay at 0 and 0.001.
    for (const Case c : {Case{false, true, 0.0f, 0.001f}, Case{true, false, 0.3f, 0.5f}}) {
        isMusicOn = c.music;
        isSoundOn = c.sound;
        platform::host::handleDriverEvent("volume-off", "");
        frames(1);
        EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.0f);
        EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.001f);
        platform::host::handleDriverEvent("volume-on", "");
        frames(1);
        EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), c.musicOn);
        EXPECT_FLOAT_EQ(audio.getEffectsVolume(), c.effectsOn);
    }
}

TEST_F(CommanBridgeTest, ClosingTheRatingPopupClearsTheFlagAfterPointThreeSeconds) {
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    frames(1);
    engine::Node* popup = engine::Node::create();
    // The popup is found by this name among the scene's children, so the bridge and whoever adds
    // the popup must agree on it.
    popup->setName("RatePopup");
    scene->addChild(popup, 5000);
    isReviewRunning = true;

    bridge()->Remove_ReviewPopUP();
    EXPECT_EQ(scene->getChildByName("RatePopup"), nullptr);
    // The popup is gone at once, but the flag outlives it for 0.3 s. At 60 frames a second, 15
    // frames are 0.25 s, still too early, and the five after them make 0.33 s.
    frames(15);  // 0.25 s
    EXPECT_TRUE(isReviewRunning);
    frames(5);
    EXPECT_FALSE(isReviewRunning);

    // With no popup on screen it removes nothing and still clears the flag.
    isReviewRunning = true;
    bridge()->Remove_ReviewPopUP();
    frames(20);
    EXPECT_FALSE(isReviewRunning);
}

// The delayed step must not belong to the scene: an action on the old scene would vanish with it
// and leave the flag set for good. Thirty frames, half a second, are well past the delay.
TEST_F(CommanBridgeTest, ReviewFlagClearsEvenWhenTheSceneIsReplacedMeanwhile) {
    engine::Director::getInstance()->runWithScene(engine::Scene::create());
    frames(1);
    isReviewRunning = true;
    bridge()->Remove_ReviewPopUP();
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    frames(30);
    EXPECT_FALSE(isReviewRunning);
}

TEST_F(CommanBridgeTest, ReviewPopupIsShownOnlyWhenNotDeclinedAndOnline) {
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    frames(1);
    int made = 0;
    // The hook counts how often a popup is built, so a refusal is seen even if nothing would reach
    // the scene. It returns a bare node; the name and the order 5000 checked below are given by
    // the bridge.
    shellHooks().createRatePopup = [&]() -> engine::Node* { ++made; return engine::Node::create(); };
    store().setIntegerForKey("isReviewCancle", 1);
    bridge()->showReviewPopUp();
    EXPECT_EQ(made, 0);
    store().setIntegerForKey("isReviewCancle", 0);
    // The earlier refusal is lifted first, so this round tests the missing connection alone.
    host().setConnected(false);
    bridge()->showReviewPopUp();
    EXPECT_EQ(made, 0);
    host().setConnected(true);
    bridge()->showReviewPopUp();
    EXPECT_EQ(made, 1);
    engine::Node* popup = scene->getChildByName("RatePopup");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getLocalZOrder(), 5000);
}

TEST_F(CommanBridgeTest, HostUiCallsReachTheHost) {
    bridge()->showExitDialog();
    bridge()->showLoadingBar();
    EXPECT_TRUE(host().exitDialogShown());
    EXPECT_TRUE(host().loadingBarShown());
    host().setMethodMissing("showExitPop", true);
    bridge()->showExitDialog();  // skipped silently
    // The host logs the failed attempt too. As the last entry, it shows that no other call was
    // made in its place.
    EXPECT_EQ(host().callLog().back(), "showExitPop (missing)");
}

TEST_F(CommanBridgeTest, AdvertisingForwardersReachTheMediationWhenPresent) {
    // An empty hook has to be checked before it is called, since calling an empty std::function
    // throws.
    bridge()->showFullAd();  // no mediation yet: nothing happens
    std::vector<std::string> calls;
    shellHooks().adsShowFullAd = [&] { calls.push_back("showFullAd"); };
    shellHooks().adsInitSDKBox = [&] { calls.push_back("initSDKBox"); };
    shellHooks().adsLoadSDKBox = [&] { calls.push_back("loadSDKBox"); };
    // Number and ratio are written in reverse order to the parameters. std::to_string prints six
    // decimals, hence "0.500000" in the expected list.
    shellHooks().adsSetViewScaleRatio = [&](float r, int s) { calls.push_back("ratio " + std::to_string(s) + " " + std::to_string(r)); };
    bridge()->showFullAd();
    bridge()->initSDKBox();
    bridge()->loadSDKBox();
    bridge()->setViewScaleRatio(0.5f, 2);
    // Comparing the whole list checks the order and also that each call was forwarded exactly
    // once, with nothing left from the call made before the hooks were set.
    EXPECT_EQ(calls, (std::vector<std::string>{"showFullAd", "initSDKBox", "loadSDKBox", "ratio 2 0.500000"}));
}

}  // namespace
