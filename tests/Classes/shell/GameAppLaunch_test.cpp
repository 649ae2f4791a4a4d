// The launch as the player meets it: first launch, later launches, restarts and broken storage.
#include <picojson.h>

#include <fstream>

#include "Classes/support/ShellTestSupport.h"
#include "engine/scene/Scene.h"

using namespace shelltest;

namespace {

// Adds nothing to ShellTest, so the helpers used below, such as launch(), restartApp() and
// store(), come from the shared support code.
class GameAppLaunchTest : public ShellTest {};

TEST_F(GameAppLaunchTest, FirstLaunchCreatesTheGuestAndTheDefaultKeysBeforeTheFirstScene) {
    // The draw is scripted before launch() because the guest number is drawn during it: 111 is
    // padded to four digits and gives Guest0111.
    engine::Random::getInstance().scriptInts({111});
    bool sceneAskedFor = false;
    // The hook runs inside launch(), so its expectations see the state at the moment the scene is
    // built, not the state after the launch. The captured flag then proves that the hook ran at
    // all, since otherwise those expectations would be skipped unnoticed.
    shellHooks().createFirstScene = [&]() -> engine::Scene* {
        sceneAskedFor = true;
        // Everything the first screen reads is in place when it is built.
        EXPECT_EQ(store().getStringForKey("Player_Name_1"), "Player 1");
        EXPECT_EQ(my_info.PlayerGuestName, "Guest0111");
        return nullptr;  // falls back to an empty scene
    };
    launch();
    EXPECT_TRUE(sceneAskedFor);

    EXPECT_EQ(store().getIntegerForKey("Coin"), 500);
    EXPECT_EQ(store().getIntegerForKey("Star"), 1);
    EXPECT_EQ(store().getIntegerForKey("star_target_val"), 180);
    EXPECT_EQ(store().getIntegerForKey("avalableNoOfChanceToViewVideo"), 7);
    EXPECT_EQ(store().getIntegerForKey("avalableNoOfChanceToViewVideoForSpin"), 7);
    EXPECT_TRUE(store().getBoolForKey("isSpinEnable"));
    EXPECT_EQ(store().getIntegerForKey("country"), 0);
    // Presence is checked apart from the value, because a zero alone would not show that the key
    // was really written.
    EXPECT_TRUE(store().hasKey("Prv_Date"));
    EXPECT_EQ(store().getIntegerForKey("Prv_Date"), 0);
    EXPECT_FALSE(store().getStringForKey("GuestPhoto").empty());
    EXPECT_EQ(store().getStringForKey("PlayerName"), "Guest0111");
    EXPECT_EQ(store().getIntegerForKey("PlayerPlayMode"), 0);
    // Despite its name, true here means that a first launch has already been done. Tests that seed
    // a store by hand set it to true so that the launch loads the profile instead of creating a
    // guest.
    EXPECT_TRUE(store().getBoolForKey("isGameLaunchFirstTime"));
    EXPECT_EQ(store().getIntegerForKey("isReviewCancle"), 0);
    EXPECT_EQ(Computer_Player_name, "You");
    // Players are numbered from 1 to 6, so index 0 of both arrays is left out.
    for (int d = 1; d <= 6; ++d) {
        EXPECT_EQ(Player_name[d], "Player " + std::to_string(d));
        EXPECT_EQ(_3_PlayerSelectedColor[d], d);
    }
    EXPECT_TRUE(isMusicOn);
    EXPECT_TRUE(isSoundOn);
    EXPECT_FLOAT_EQ(store().getFloatForKey("AdScaleRatio"), 1.0f);

    // Without a first screen registered the launch still leaves a running scene.
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 0u);

    // The guest is registered in the cloud under the first free key.
    EXPECT_EQ(my_info.UserId, "user_1");
    EXPECT_EQ(store().getStringForKey("UserId"), "user_1");
    EXPECT_EQ(readCloud("users/user_1/PlayerDeviceId").value().stringValue(), "id-device-A");
}

TEST_F(GameAppLaunchTest, GuestNumbersAreAlwaysFourDigitsOrMore) {
    struct Case { int drawn; const char* name; };
    for (const Case c : {Case{111, "Guest0111"}, Case{999, "Guest0999"}, Case{9999, "Guest9999"}}) {
        // Clears what the previous case left in the globals, so each name comes from its own draw.
        resetProcess();
        engine::Random::getInstance().scriptInts({c.drawn});
        // Called directly, without a launch, so only the creation of the guest is exercised. First
        // and last name take the same text as the guest name.
        GameApp::firstTimeDataSetPlayer();
        EXPECT_EQ(my_info.PlayerGuestName, c.name);
        EXPECT_EQ(my_info.PlayerFirstName, c.name);
        EXPECT_EQ(my_info.PlayerLastName, c.name);
    }
}

TEST_F(GameAppLaunchTest, LobbyTableAndPrizeMultipliersAfterOneLaunch) {
    launch();
    // This is an ASSERT because front() and back() below are undefined on an empty vector.
    ASSERT_EQ(LobbyEntryValue.size(), 12u);
    EXPECT_EQ(LobbyEntryValue.front(), 100);
    EXPECT_EQ(LobbyEntryValue.back(), 10000000);
    EXPECT_FLOAT_EQ(_4_PlLobbyWinAmountPerValue_1stPl, 2.8f);
    EXPECT_FLOAT_EQ(_4_PlLobbyWinAmountPerValue_2ndPl, 2.4f);
    EXPECT_FLOAT_EQ(_4_PlLobbyWinAmountPerValue_3rdPl, 1.9f);
    EXPECT_FLOAT_EQ(_2_PlLobbyWinAmountPerValue_1stPl, 1.9f);
}

TEST_F(GameAppLaunchTest, LayoutGlobalsAndTheViewFollowTheWindow) {
    EXPECT_EQ(screenSize, engine::Size(0, 0));  // nothing is laid out before the launch
    // The frame size has to be set before the launch, since the layout globals are worked out from
    // it there.
    engine::Director::getInstance()->getOpenGLView()->setFrameSize(1080, 2340);
    launch();
    EXPECT_EQ(screenSize, engine::Size(640, 1136));
    EXPECT_EQ(CurscreenSize, engine::Size(1080, 2340));
    // The width is fixed at 640 and the height follows the window's shape: 2340 * 640 / 1080 =
    // 1386.67.
    EXPECT_NEAR(ViewResolutionSize.height, 1386.67f, 0.01f);
    EXPECT_EQ(ViewResolutionSize.width, 640);
    // Half of the height beyond the design size: (1386.67 - 1136) / 2 = 125.33.
    EXPECT_NEAR(GameLayerPositionY, 125.33f, 0.01f);
    // The visible height against the design height: 1386.67 / 1136 = 1.22066.
    EXPECT_NEAR(BackgroundScale, 1.22066f, 0.00001f);
    EXPECT_EQ(LongdeviceScaleYDiff, 50);
    const auto* view = engine::Director::getInstance()->getOpenGLView();
    EXPECT_EQ(view->getResolutionPolicy(), engine::ResolutionPolicy::FIXED_WIDTH);
    EXPECT_NEAR(engine::Director::getInstance()->getAnimationInterval(), 1.0 / 60, 1e-9);
}

TEST_F(GameAppLaunchTest, SecondLaunchLoadsTheProfileInsteadOfMakingANewGuest) {
    engine::Random::getInstance().scriptInts({4321});
    launch();
    my_info.Coin = 777;
    my_info.LodoComputerWin = 3;
    // The two saves are separate steps: this one writes the globals to the local store, the next
    // sends the profile to the cloud, and the frames after it give the cloud work time to finish.
    GameApp::updatedDataSetPlayer();
    Database::saveUserData();
    frames(5);

    // The local store and the cloud outlive the restart, so the values checked after the next
    // launch must have been read back rather than left in memory.
    restartApp();
    engine::Random::getInstance().scriptInts({111});  // a new guest would be Guest0111
    launch();
    EXPECT_EQ(my_info.PlayerGuestName, "Guest4321");
    EXPECT_EQ(my_info.Coin, 777);
    EXPECT_EQ(my_info.LodoComputerWin, 3);
    EXPECT_EQ(my_info.UserId, "user_1");
    EXPECT_EQ(readCloud("users").childrenCount(), 1u);  // still one record
}

// Local and cloud save times decide between a pull and a push at launch.
struct SyncCase {
    const char* what;
    // Milliseconds as decimal text, the form in which the store keeps save times.
    const char* offlineStamp;  // nullptr: never written
    // Also written to the local store. The cloud record seeded by the test carries no save time of
    // its own.
    const char* onlineStamp;
    bool pulls;
};

TEST_F(GameAppLaunchTest, SaveTimesChooseBetweenPullAndPush) {
    // A pull needs the local time to be strictly older than the cloud time. With ...000 against
    // ...001 the cloud wins, while equal times push. The text "soon" counts as 0, and 0 < 5 pulls.
    const SyncCase cases[] = {
        {"local one millisecond older pulls", "1710000000000", "1710000000001", true},
        {"equal times push", "1710000000000", "1710000000000", false},
        {"local newer pushes", "1710000000002", "1710000000001", false},
        {"no stamps at all push", nullptr, nullptr, false},
        {"unparsable local stamp reads as 0 and pulls", "soon", "5", true},
    };
    int folder = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A push in an earlier case leaves 500 coins in the cloud, so the record is built anew for
        // each case.
        std::filesystem::remove(cloudFile_);
        // The coins show the direction taken: the cloud starts with 900 and the local store with
        // 500, so both sides end at 900 after a pull and at 500 after a push.
        writeCloud("users/user_1", platform::clouddb::Value::Map{
            {"UserId", "user_1"}, {"PlayerDeviceId", "id-device-A"}, {"Coin", int64_t{900}}, {"Star", int64_t{1}}});
        useDevice("sync-" + std::to_string(++folder));  // an installation with no stamps yet
        // The device id must agree with the one in the cloud record above and in the store below,
        // so that all three describe the same installation.
        host().setDeviceIdOverride("id-device-A");
        store().setBoolForKey("isGameLaunchFirstTime", true);
        store().setStringForKey("UserId", "user_1");
        store().setStringForKey("PlayerDeviceId", "id-device-A");
        store().setStringForKey("PlayerGuestName", "Guest1234");
        store().setIntegerForKey("Coin", 500);
        // A null stamp leaves the key out altogether, which is a different case from storing an
        // empty or zero time.
        if (c.offlineStamp) store().setStringForKey("offlinedataupdate", c.offlineStamp);
        if (c.onlineStamp) store().setStringForKey("onlinedataupdate", c.onlineStamp);
        store().flush();

        launch();
        if (c.pulls) {
            EXPECT_EQ(my_info.Coin, 900);
            EXPECT_EQ(readCloud("users/user_1/Coin").value().int64Value(), 900);
        } else {
            EXPECT_EQ(my_info.Coin, 500);
            EXPECT_EQ(readCloud("users/user_1/Coin").value().int64Value(), 500);
        }
    }
}

TEST_F(GameAppLaunchTest, OfflineLaunchPushesNothingAndKeepsTheCloudStamp) {
    launch();
    // Taken after the first launch has registered the guest and before the restart. An unchanged
    // value later shows that the offline launch recorded no cloud save.
    const std::string stamp = store().getStringForKey("onlinedataupdate");
    restartApp();
    host().setConnected(false);
    launch();
    EXPECT_EQ(store().getStringForKey("onlinedataupdate"), stamp);
    EXPECT_EQ(my_info.Coin, 500);
}

struct CountdownCase {
    const char* what;
    int videosLeft;
    // Both are in milliseconds, and the deadline is relative to the clock at the start of the
    // case: -1 has just passed, 60000 is a minute ahead.
    int64_t rewardLength, rewardDeadlineFromNow;  // 0 length: no countdown
    bool spinEnabled;
    int64_t spinLength, spinDeadlineFromNow;
    int expectVideos;
    // Stopped means that the deadline was set back to zero; a kept countdown retains its deadline
    // even when that has passed.
    bool expectRewardStopped;
    bool expectSpinEnabled, expectSpinTimerStart, expectSpinStopped;
};

TEST_F(GameAppLaunchTest, CountdownsThatRanOutWhileClosedAreAppliedAtLaunch) {
    const int64_t h = 3600000;
    // Videos are refilled to 7 only when none are left and the deadline has been reached, with
    // "exactly now" counting as reached. The first four rows also store a disabled spin with no
    // spin countdown, which is why they expect the spin to be enabled after the launch.
    const CountdownCase cases[] = {
        {"videos used up and countdown over: refill", 0, 3 * h, -1, false, 0, 0, 7, true, true, false, false},
        {"videos left: countdown kept", 2, 3 * h, -1, false, 0, 0, 2, false, true, false, false},
        {"countdown still running: kept", 0, 3 * h, 60000, false, 0, 0, 0, false, true, false, false},
        {"deadline exactly now: refill", 0, 3 * h, 0, false, 0, 0, 7, true, true, false, false},
        {"spin countdown over: spin enabled", 3, 0, 0, false, h, -5, 3, false, true, false, true},
        {"spin countdown running", 3, 0, 0, false, h, 40 * 60000, 3, false, false, true, false},
        {"spin already enabled: countdown ignored", 3, 0, 0, true, h, -5, 3, false, true, false, false},
    };
    int folder = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        useDevice("countdown-" + std::to_string(++folder));
        // Deadlines are built from the engine clock, the one the launch compares with. The row
        // with offset 0 relies on this clock not moving before the launch reads it.
        const int64_t now = engine::Clock::getInstance().nowMillis();
        store().setBoolForKey("isGameLaunchFirstTime", true);
        store().setStringForKey("UserId", "user_1");
        store().setIntegerForKey("avalableNoOfChanceToViewVideo", c.videosLeft);
        store().setBoolForKey("isSpinEnable", c.spinEnabled);
        // A zero length writes neither key, so the launch meets a store without a countdown rather
        // than one with zero entries.
        if (c.rewardLength) {
            store().setStringForKey("nextRewardAdSeconds", std::to_string(c.rewardLength));
            store().setStringForKey("nextRewardAdTime", std::to_string(now + c.rewardDeadlineFromNow));
        }
        if (c.spinLength) {
            store().setStringForKey("nextSpinSeconds", std::to_string(c.spinLength));
            store().setStringForKey("nextSpinTime", std::to_string(now + c.spinDeadlineFromNow));
        }
        store().flush();
        // The test runs no frames between this call and the checks, so they see what the launch
        // itself did and not a later timer tick.
        GameApp::createApplication()->applicationDidFinishLaunching();

        EXPECT_EQ(avalableNoOfChanceToViewVideo, c.expectVideos);
        EXPECT_EQ(store().getIntegerForKey("avalableNoOfChanceToViewVideo"), c.expectVideos);
        if (c.rewardLength) {
            EXPECT_EQ(nextRewardAdTime == 0, c.expectRewardStopped);
            // The stop must reach the store as the text "0" as well, or the next launch would load
            // the old deadline again.
            EXPECT_EQ(store().getStringForKey("nextRewardAdTime") == "0", c.expectRewardStopped);
        }
        EXPECT_EQ(isSpinEnable, c.expectSpinEnabled);
        EXPECT_EQ(isSpinTimerStart, c.expectSpinTimerStart);
        if (c.spinLength) {
            // When the spin was already enabled, the passed deadline is left as it was, so
            // nextSpinTime stays non-zero in that row.
            EXPECT_EQ(nextSpinTime == 0, c.expectSpinStopped);
        }
        if (c.expectSpinStopped) {
            EXPECT_TRUE(store().getBoolForKey("isSpinEnable"));
        }
    }
}

TEST_F(GameAppLaunchTest, StoredReviewChoiceTwoIsResetToZero) {
    launch();
    // The first launch stores 0, so the 2 has to be written after it for the next launch to have
    // something to reset.
    store().setIntegerForKey("isReviewCancle", 2);
    store().flush();
    restartApp();
    launch();
    EXPECT_EQ(store().getIntegerForKey("isReviewCancle"), 0);
}

struct VolumeCase {
    bool music, sound;
    // The volumes expected after the return to the foreground. Muted effects stand at 0.001 and
    // not at 0.
    float musicVolume, effectsVolume;
};

TEST_F(GameAppLaunchTest, VolumesOnReturnFromTheBackgroundFollowTheMusicSwitch) {
    GameApp* app = launch();
    engine::Audio& audio = engine::Audio::getInstance();
    const VolumeCase cases[] = {
        {false, true, 0.0f, 0.001f},  // music off, sound on: both stay muted
        {true, false, 0.3f, 0.5f},    // music on, sound off: both come back
        {true, true, 0.3f, 0.5f},
        {false, false, 0.0f, 0.001f},
    };
    for (const auto& c : cases) {
        GameApp::setMusicStatus(c.music);
        GameApp::setSoundStatus(c.sound);
        // Going to the background mutes both channels and stops the animation whatever the
        // switches say. They matter only on the way back, where the music switch alone decides
        // both volumes.
        app->applicationDidEnterBackground();
        EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
        EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.0f);
        EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.001f);
        app->applicationWillEnterForeground();
        EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
        EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), c.musicVolume) << c.music << c.sound;
        EXPECT_FLOAT_EQ(audio.getEffectsVolume(), c.effectsVolume) << c.music << c.sound;
    }
}

TEST_F(GameAppLaunchTest, SwitchesAreSavedAndSetTheVolumes) {
    launch();
    GameApp::setMusicStatus(false);
    GameApp::setSoundStatus(false);
    // The default passed is true, so a missing key would fail the check. Only a stored false
    // passes.
    EXPECT_FALSE(store().getBoolForKey("isMusicOn", true));
    EXPECT_FALSE(store().getBoolForKey("isSoundOn", true));
    EXPECT_FLOAT_EQ(engine::Audio::getInstance().getEffectsVolume(), 0.001f);
    restartApp();
    launch();
    EXPECT_FALSE(isMusicOn);
    EXPECT_FALSE(isSoundOn);
    EXPECT_FLOAT_EQ(engine::Audio::getInstance().getBackgroundMusicVolume(), 0.0f);
}

TEST_F(GameAppLaunchTest, StoredColoursThatAreNotSixDifferentColoursFallBackToTheDefaults) {
    launch();
    // A valid choice uses each of the colours 1 to 6 once. These rows break that with 0, with 9,
    // with a repeated 3 and with -1.
    const std::vector<std::vector<int>> broken = {{0, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 9}, {3, 3, 1, 2, 5, 4}, {-1, 2, 3, 4, 5, 6}};
    for (const auto& stored : broken) {
        restartApp();
        // Players count from 1 and the vector from 0, hence d - 1. The writes come after the
        // restart and before the launch that reads them.
        for (int d = 1; d <= 6; ++d) store().setIntegerForKey("Player_Selected_Color_" + std::to_string(d), stored[d - 1]);
        store().flush();
        // Must exist before the launch, since the message is logged during it.
        engine::LogCapture log;
        launch(5);
        EXPECT_TRUE(log.contains("defaults used"));
        for (int d = 1; d <= 6; ++d) {
            EXPECT_EQ(_3_PlayerSelectedColor[d], d);
            // The defaults are written back too, so the broken choice does not return on the next
            // launch.
            EXPECT_EQ(store().getIntegerForKey("Player_Selected_Color_" + std::to_string(d)), d);
        }
    }
    // A sound choice other than the defaults is kept.
    restartApp();
    // The leading 0 is padding that lets the array be indexed by player number; player 1 gets
    // colour 4.
    const int chosen[] = {0, 4, 1, 6, 2, 3, 5};
    for (int d = 1; d <= 6; ++d) store().setIntegerForKey("Player_Selected_Color_" + std::to_string(d), chosen[d]);
    store().flush();
    launch(5);
    for (int d = 1; d <= 6; ++d) EXPECT_EQ(_3_PlayerSelectedColor[d], chosen[d]);
}

// Rewrites one entry of the stored settings file as a damaged one (what the store will drop).
void damageStoredEntry(const std::string& file, const std::string& key, const picojson::value& value) {
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    picojson::value root;
    // picojson returns an error text that is empty on success. A failed ASSERT leaves only this
    // helper, and the calling test carries on.
    ASSERT_TRUE(picojson::parse(root, text).empty());
    // The key must already be in the file: operator[] would insert a null for a missing one, and
    // asking a null for its object fails.
    picojson::object& entry = root.get<picojson::object>()["values"].get<picojson::object>()[key].get<picojson::object>();
    // Only the value is replaced, so the rest of the entry still describes what was stored there
    // before.
    entry["value"] = value;
    // The temporary stream closes at the end of the statement, so the whole file is on disk before
    // the caller loads it again.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << root.serialize(true);
}

TEST_F(GameAppLaunchTest, ADamagedCoinEntryTakesTheCloudsCoinsInsteadOfPushingZero) {
    // Three kinds of damage: text, a number too large for an integer, and a fraction.
    const picojson::value damages[] = {picojson::value("lots"), picojson::value(1e20), picojson::value(12.5)};
    int device = 0;
    for (const picojson::value& damage : damages) {
        SCOPED_TRACE(damage.serialize());
        std::filesystem::remove(cloudFile_);
        useDevice("damaged-" + std::to_string(++device));
        launch();
        my_info.Coin = 777;
        my_info.LodoComputerWin = 4;
        GameApp::updatedDataSetPlayer();
        Database::saveUserData();
        frames(5);
        ASSERT_EQ(readCloud("users/user_1/Coin").value().int64Value(), 777);
        // A game won offline: the local save is newer than the cloud's, and then the entry breaks.
        host().setConnected(false);
        my_info.LodoComputerWin = 5;
        // Only the local save runs here. The cloud keeps 777 coins and 4 wins, while the local
        // profile has the newer time and 5 wins.
        GameApp::updatedDataSetPlayer();
        restartApp();
        // The file is damaged after the restart and then loaded by setFile(), so the store reads
        // the broken text instead of keeping its good copy in memory.
        damageStoredEntry(dataDir_ + "UserDefault.json", "Coin", damage);
        store().setFile(dataDir_ + "UserDefault.json");
        // Confirms that the store dropped the entry, so the launch has to treat the coins as lost
        // and not as zero.
        ASSERT_FALSE(store().hasKey("Coin"));

        // The two sides are merged by entry: the coins come from the cloud (777) and the win count
        // from the newer local profile (5), and the result is pushed.
        launch();
        EXPECT_EQ(my_info.Coin, 777);
        EXPECT_EQ(my_info.LodoComputerWin, 5);  // the newer local count stays
        EXPECT_EQ(readCloud("users/user_1/Coin").value().int64Value(), 777);
        EXPECT_EQ(readCloud("users/user_1/LodoComputerWin").value().int64Value(), 5);
        EXPECT_EQ(store().getIntegerForKey("Coin"), 777);
    }
}

TEST_F(GameAppLaunchTest, LostCoinsOfflineAreNeverPushedAndAreRecoveredOnALaterLaunch) {
    launch();
    my_info.Coin = 4321;
    GameApp::updatedDataSetPlayer();
    Database::saveUserData();
    frames(5);
    restartApp();
    damageStoredEntry(dataDir_ + "UserDefault.json", "Coin", picojson::value("broken"));
    store().setFile(dataDir_ + "UserDefault.json");

    host().setConnected(false);
    cloud().goOffline();
    launch();
    // With the entry lost and the cloud out of reach, play starts from 0. This 0, and the 10 that
    // follows, must not replace the 4321 in the cloud.
    EXPECT_EQ(my_info.Coin, 0);
    my_info.Coin = 10;  // the player plays on meanwhile
    GameApp::updatedDataSetPlayer();
    Database::saveUserData();
    cloud().goOnline();
    host().setConnected(true);
    // The profile is saved again, now with a connection. The coins still have to be held back, as
    // the check below shows.
    Database::saveUserData();
    frames(5);
    EXPECT_EQ(readCloud("users/user_1/Coin").value().int64Value(), 4321);

    restartApp();  // the store now holds a plain 10, but remembers what is still to recover
    launch();
    // The recovered count replaces the 10 and is not added to it.
    EXPECT_EQ(my_info.Coin, 4321);
    EXPECT_EQ(readCloud("users/user_1/Coin").value().int64Value(), 4321);
}

TEST_F(GameAppLaunchTest, ANegativeLocalCoinCountIsDamageAndTheCloudsCountStays) {
    launch();
    restartApp();
    // A well-formed integer written through the store itself, so only the check of its sign can
    // reject it.
    store().setIntegerForKey("Coin", -50);
    store().flush();
    launch();
    EXPECT_EQ(my_info.Coin, 500);
    EXPECT_EQ(readCloud("users/user_1/Coin").value().int64Value(), 500);
}

// Stores left with a count entry of the wrong type or sign; each is refused with a log line and
// the cloud's value taken, while the rest of the newer local profile is kept and pushed.
struct DamagedCountCase {
    const char* file;
    const char* key;
};

TEST_F(GameAppLaunchTest, ACountEntryOfTheWrongTypeOrSignTakesTheCloudsValue) {
    const DamagedCountCase cases[] = {
        {"coin-text.json", "Coin"},     {"coin-digits-text.json", "Coin"}, {"coin-negative.json", "Coin"},
        {"coin-bool.json", "Coin"},     {"coin-float.json", "Coin"},       {"stat-text.json", "LodoComputerWin"},
    };
    const std::string deviceId = "131c8e02278b58dd";  // the one the stores name
    for (const DamagedCountCase& c : cases) {
        SCOPED_TRACE(c.file);
        std::filesystem::remove(cloudFile_);
        useDevice(std::string("bad-") + c.file);
        // The id has to match both the copied store and the cloud record written below.
        host().setDeviceIdOverride(deviceId);
        writeCloud("users/user_1", platform::clouddb::Value::Map{{"UserId", "user_1"},
                                                                 {"PlayerDeviceId", deviceId},
                                                                 {"PlayerName", "Guest5742"},
                                                                 {"Coin", 4321},
                                                                 {"LodoComputerWin", 9}});
        store().waitForWrites();  // the fresh folder's own save must not land over the copy
        std::filesystem::copy_file(std::string(LUDO_SOURCE_DIR) + "/tests/bad-inputs/" + c.file,
                                   dataDir_ + "UserDefault.json", std::filesystem::copy_options::overwrite_existing);
        store().setFile(dataDir_ + "UserDefault.json");
        // The copied settings replaced those of the fresh folder, so the cloud address is set
        // again after setFile(), and initSDKBox() then picks it up.
        store().setStringForKey("CloudDatabaseUrl", "file://" + cloudFile_);
        Database::getInstance()->initSDKBox();

        engine::LogCapture log;
        launch();
        const bool coinDamaged = std::string(c.key) == "Coin";
        EXPECT_TRUE(log.contains(std::string("Profile entry ") + c.key + " is not a whole number"));
        // Only the damaged entry comes from the cloud. Broken coins give 4321 and keep the local 0
        // wins; a broken win count gives 9 and keeps the local 800 coins.
        EXPECT_EQ(my_info.Coin, coinDamaged ? 4321 : 800);
        EXPECT_EQ(my_info.LodoComputerWin, coinDamaged ? 0 : 9);
        EXPECT_EQ(readCloud("users/user_1/Coin").value().int64Value(), my_info.Coin);
        EXPECT_EQ(readCloud("users/user_1/LodoComputerWin").value().int64Value(), my_info.LodoComputerWin);
        // The launch must also repair the entry on the device, so that it holds a real integer and
        // is not refused again next time.
        EXPECT_TRUE(store().holdsInteger(c.key));
        EXPECT_EQ(store().getIntegerForKey(c.key), coinDamaged ? 4321 : 9);
    }
}

TEST_F(GameAppLaunchTest, ADisabledSpinWithNoCountdownIsEnabledAgain) {
    // The folder a kill left just after a spin prize: the spin off and no countdown stored.
    const std::string folder = std::string(LUDO_SOURCE_DIR) + "/tests/bad-inputs/spin-stuck/";
    std::filesystem::copy_file(folder + "cloud_database.json", cloudFile_,
                               std::filesystem::copy_options::overwrite_existing);
    std::ifstream idFile(folder + "device_id");
    std::string deviceId;
    // getline() drops the line ending, which would otherwise become part of the device id.
    std::getline(idFile, deviceId);
    host().setDeviceIdOverride(deviceId);
    store().waitForWrites();  // the fresh folder's own save must not land over the copy
    std::filesystem::copy_file(folder + "UserDefault.json", dataDir_ + "UserDefault.json",
                               std::filesystem::copy_options::overwrite_existing);
    store().setFile(dataDir_ + "UserDefault.json");
    store().setStringForKey("CloudDatabaseUrl", "file://" + cloudFile_);
    Database::getInstance()->initSDKBox();
    // A precondition: the default of true means that a missing key cannot pass for a disabled
    // spin.
    ASSERT_FALSE(store().getBoolForKey("isSpinEnable", true));

    engine::LogCapture log;
    launch();
    EXPECT_TRUE(log.contains("Spin disabled with no countdown stored"));
    EXPECT_TRUE(isSpinEnable);
    EXPECT_TRUE(store().getBoolForKey("isSpinEnable"));
    // A new guest would have 500 coins, so 800 shows that the existing profile was loaded.
    EXPECT_EQ(my_info.Coin, 800);
}

TEST_F(GameAppLaunchTest, ACorruptSettingsFileStartsAFreshGuestWithoutCrashing) {
    launch();
    restartApp();
    // The JSON breaks off in the middle of a literal, so the file as a whole cannot be parsed,
    // unlike the tests above where a single entry is bad.
    writeFile(dataDir_ + "UserDefault.json", "{\"isGameLaunchFirstTime\": tru");
    store().setFile(dataDir_ + "UserDefault.json");
    engine::Random::getInstance().scriptInts({2222});
    launch();
    EXPECT_EQ(my_info.PlayerGuestName, "Guest2222");
    EXPECT_EQ(my_info.Coin, 500);
    EXPECT_TRUE(store().getBoolForKey("isGameLaunchFirstTime"));
    // The broken file was kept aside, not lost.
    bool keptAside = false;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir_)) {
        // find() == 0 demands the name to start with this prefix, whatever follows it. The |=
        // keeps an earlier match while the loop goes on through the folder.
        keptAside |= entry.path().filename().string().find("UserDefault.json.corrupt-") == 0;
    }
    EXPECT_TRUE(keptAside);
}

TEST_F(GameAppLaunchTest, AppInitHookReplacesAnEarlierApplication) {
    GameApp* first = GameApp::createApplication();
    GameApp* second = GameApp::createApplication();
    EXPECT_EQ(GameApp::getApplication(), second);
    (void)first;  // destroyed by the second create
    const GLContextAttrs attrs = second->initGLContextAttrs();
    EXPECT_EQ(attrs.depthBits, 24);
    EXPECT_EQ(attrs.stencilBits, 8);
    EXPECT_FALSE(attrs.multisampling);
}

}  // namespace

namespace {

TEST_F(GameAppLaunchTest, LaunchRunsInTheStatedOrder) {
    std::vector<std::string> steps;
    shellHooks().socialInit = [&] {
        steps.push_back("social");
        EXPECT_EQ(screenSize, engine::Size(0, 0));  // before the layout
        EXPECT_EQ(Database::getInstance()->cloud()->pendingOperations(), 0);  // before the cloud reads
    };
    // By the time the ads are created, the lobby table, the guest and the player names must all be
    // in place.
    shellHooks().adsCreate = [&](int64_t launchSeconds) {
        steps.push_back("ads");
        EXPECT_EQ(launchSeconds, engine::Clock::getInstance().nowSeconds());
        EXPECT_EQ(LobbyEntryValue.size(), 12u);
        EXPECT_FALSE(my_info.PlayerGuestName.empty());
        EXPECT_EQ(Player_name[6], "Player 6");
    };
    shellHooks().createFirstScene = [&]() -> engine::Scene* {
        steps.push_back("first scene");
        return nullptr;
    };
    GameApp::createApplication()->applicationDidFinishLaunching();
    // Comparing the whole list checks the order and also that each hook ran exactly once.
    EXPECT_EQ(steps, (std::vector<std::string>{"social", "ads", "first scene"}));
}

TEST_F(GameAppLaunchTest, LoadCutsLongNamesAndRefreshesFriendsWhenLoggedIn) {
    struct Case { const char* stored; const char* loaded; };
    // Names over 17 bytes are cut and given three dots, but never inside a character. Ten Cyrillic
    // letters take 20 bytes; a cut at 17 would split the ninth, so eight letters (16 bytes)
    // remain.
    const Case cases[] = {
        {"ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNOPQ"},      // exactly 17 bytes
        {"ABCDEFGHIJKLMNOPQR", "ABCDEFGHIJKLMNOPQ..."},  // 18 bytes
        {"\xD0\x90\xD0\x91\xD0\x92\xD0\x93\xD0\x94\xD0\x95\xD0\x96\xD0\x97\xD0\x98\xD0\x99",  // 10 Cyrillic letters
         "\xD0\x90\xD0\x91\xD0\x92\xD0\x93\xD0\x94\xD0\x95\xD0\x96\xD0\x97..."},
    };
    for (const auto& c : cases) {
        store().setStringForKey("PlayerName", c.stored);
        GameApp::getDataPlayer();
        EXPECT_EQ(my_info.PlayerName, c.loaded);
    }
    int refreshed = 0;
    // The counter shows that loading the profile refreshes the friends only when the login hook
    // reports true.
    shellHooks().socialRefreshFriendList = [&] { ++refreshed; };
    GameApp::getDataPlayer();
    EXPECT_EQ(refreshed, 0);  // not logged in
    shellHooks().socialIsLogin = [] { return true; };
    GameApp::getDataPlayer();
    EXPECT_EQ(refreshed, 1);
}

TEST_F(GameAppLaunchTest, ProfileSaveWritesEveryKeyAndTheLocalSaveTime) {
    launch();
    my_info.PlayerEmail = "a@b.c";
    my_info.SnakeMultiplayerLose = 9;
    country = 17;
    avalableNoOfChanceToViewVideoForSpin = 2;
    my_info.installed = true;
    // Moves the clock on from the launch, so the save time checked below can only come from this
    // save.
    engine::Clock::getInstance().advanceMillis(1234);
    GameApp::updatedDataSetPlayer();
    // Reads the settings back from the file, so the checks cover what was saved and not what the
    // store still had in memory.
    store().reload();
    EXPECT_EQ(store().getStringForKey("PlayerEmail"), "a@b.c");
    EXPECT_EQ(store().getIntegerForKey("SnakeMultiplayerLose"), 9);
    EXPECT_EQ(store().getIntegerForKey("country"), 17);
    EXPECT_EQ(store().getIntegerForKey("avalableNoOfChanceToViewVideoForSpin"), 2);
    EXPECT_EQ(store().getStringForKey("offlinedataupdate"), std::to_string(engine::Clock::getInstance().nowMillis()));
    // This flag was set to true above yet has no key, so it lives in memory only and is not part
    // of the saved profile.
    EXPECT_FALSE(store().hasKey("installed"));
}

}  // namespace
