// The social-network bridge against the plug-in stand-in, with pictures served by a real HTTP
// server on 127.0.0.1.
#include "shell/FacebookBridge.h"

#include <gtest/gtest.h>

#include "engine/support/Frames.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "shell/Database.h"
#include "shell/GameApp.h"
#include "shell/GameGlobals.h"
#include "shell/ShellHooks.h"
#include "engine/base/Base64.h"
#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"
#include "engine/support/TempDir.h"
#include "engine/support/TestHttpServer.h"
#include "platform/host/HostActivity.h"
#include "platform/social/SocialPlugin.h"

using platform::social::SocialOutcome;
using platform::social::SocialPlugin;

namespace {

// Small picture files: only their first bytes matter to the bridge, and each is different.
std::string png(char marker) { return std::string("\x89PNG\r\n\x1a\n", 8) + "picture-" + marker; }
const std::string kDummyPng = png('0');

std::string photoOf(const std::string& bytes) {
    return engine::base64Encode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

class FacebookBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Clock::getInstance().useVirtual(1710504000000);
        engine::Director::getInstance()->reset();
        resetGameGlobals();
        savedSearchPaths_ = engine::FileUtils::getInstance().getSearchPaths();
        savedWritable_ = engine::FileUtils::getInstance().getWritablePath();
        std::filesystem::create_directories(dir_.file("res"));
        write(dir_.file("res/Dummy_photo_0.png"), kDummyPng);
        engine::FileUtils::getInstance().addSearchPath(dir_.file("res"), true);
        engine::FileUtils::getInstance().setWritablePath(dir_.path());
        engine::SettingsStore::getInstance().setFile(dir_.file("UserDefault.json"));
        // A picture that arrives saves the profile: to this test's own empty cloud and host folder,
        // not to whatever an earlier test of this program left the cloud client and host pointing at.
        platform::host::HostActivity::getInstance().reset();
        platform::host::HostActivity::getInstance().setDataDirectory(dir_.path() + "/");
        Database::getInstance()->initSDKBox();
        FacebookBridge::destroyInstance();
        SocialPlugin::getInstance().reset();
        registerFacebookBridgeHooks();
        shellHooks().socialInit();
        for (char c : {'m', 'n', '1', '2', '3'}) server.respond(std::string("/") + c + ".png", {200, png(c), {}, 0});
    }

    void TearDown() override {
        server.stop();
        frames(3);
        FacebookBridge::destroyInstance();
        SocialPlugin::getInstance().reset();
        shellHooks() = ShellHooks();
        engine::Director::getInstance()->reset();
        engine::FileUtils::getInstance().setSearchPaths(savedSearchPaths_);
        engine::FileUtils::getInstance().setWritablePath(savedWritable_);
        platform::host::HostActivity::getInstance().setDataDirectory(testsupport::idleFolder());
        resetGameGlobals();
    }

    static void write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static void frames(int n = 1) { testsupport::frames(n); }
    template <typename Done>
    static bool frameUntil(Done done) { return testsupport::framesUntil(done); }

    std::string url(char c) const { return server.url(std::string("/") + c + ".png"); }

    void writeAccount(const std::string& friendsJson) {
        write(dir_.file("social_account.json"),
              std::string(R"({"me":{"id":"900","name":"Asha Rao","email":"asha@example.com","first_name":"Asha",)") +
                  R"("last_name":"Rao","picture":")" + url('m') + R"("},"friends":)" + friendsJson + "}");
    }
    std::string friendJson(const char* id, const char* name, char picture) const {
        return std::string(R"({"id":")") + id + R"(","name":")" + name + R"(","picture":")" + url(picture) + R"("})";
    }

    void loginNow() {
        FacebookBridge::login();
        frames(1);
        ASSERT_TRUE(FacebookBridge::getInstance()->isLogin());
    }

    static FacebookBridge* bridge() { return FacebookBridge::getInstance(); }

    testsupport::TempDir dir_;
    testsupport::TestHttpServer server;
    std::vector<std::string> savedSearchPaths_;
    std::string savedWritable_;
};

}  // namespace

TEST_F(FacebookBridgeTest, LoginAsksForTheTwoPermissions) {
    writeAccount("[]");
    loginNow();
    EXPECT_EQ(SocialPlugin::getInstance().lastPermissions(), (std::vector<std::string>{"email", "public_profile"}));
    EXPECT_FALSE(FacebookBridge::isLoginFailed());
}

TEST_F(FacebookBridgeTest, LoginAfterAFailureReadsNotFailedUntilThePluginAnswers) {
    engine::LogCapture log;
    FacebookBridge::login();  // no account file: the plug-in reports a failure
    frames(1);
    EXPECT_TRUE(FacebookBridge::isLoginFailed());
    EXPECT_TRUE(log.contains("Failed Login"));
    EXPECT_TRUE(log.contains("onLogin : 0 : no social account"));

    writeAccount("[]");
    SocialPlugin::getInstance().scriptLogin(SocialOutcome::Success, 0.5f);
    FacebookBridge::login();
    EXPECT_FALSE(FacebookBridge::isLoginFailed());
    frames(10);
    EXPECT_FALSE(FacebookBridge::isLoginFailed());
    EXPECT_FALSE(bridge()->isLogin());
    frames(30);
    EXPECT_TRUE(bridge()->isLogin());
    EXPECT_FALSE(FacebookBridge::isLoginFailed());
    EXPECT_TRUE(log.contains("onLogin : 1 : logged in"));
}

TEST_F(FacebookBridgeTest, ProfileFillsTheSocialFieldsAndThePhoto) {
    writeAccount("[]");
    loginNow();
    bridge()->getUserInformation("me");
    const auto& call = SocialPlugin::getInstance().apiCalls().back();
    EXPECT_EQ(call.tag, "me_more");
    EXPECT_EQ(call.method, "GET");
    EXPECT_EQ(call.params.at("fields"), FacebookBridge::kProfileFields);
    ASSERT_TRUE(frameUntil([] { return !my_info.PlayerPhoto.empty(); }));
    EXPECT_EQ(my_info.FBUserId, "900");
    EXPECT_EQ(my_info.PlayerName, "Asha Rao");
    EXPECT_EQ(my_info.PlayerFirstName, "Asha");
    EXPECT_EQ(my_info.PlayerLastName, "Rao");
    EXPECT_EQ(my_info.PlayerEmail, "asha@example.com");
    EXPECT_EQ(my_info.PlayerPhoto, photoOf(png('m')));
}

TEST_F(FacebookBridgeTest, LongNamesAreCutAtACharacterBoundary) {
    const struct {
        std::string name;
        std::string shown;
    } cases[] = {
        {"Abcdefghijklmnopqrst", "Abcdefghijklmnopq..."},  // 20 characters
        {"Abcdefghijklmnopq", "Abcdefghijklmnopq"},        // 17 stays whole
        // "é" takes two bytes; the 17th byte would split the last one.
        {"Abcdefghijklmnop\xc3\xa9xyz", "Abcdefghijklmnop..."},
    };
    for (const auto& c : cases) {
        bridge()->onAPI("me_more", R"({"id":"1","name":")" + c.name + R"("})");
        EXPECT_EQ(my_info.PlayerName, c.shown) << c.name;
    }
}

TEST_F(FacebookBridgeTest, MissingOrWrongTypedFieldsAreEmptyNeverNull) {
    engine::LogCapture log;
    bridge()->onAPI("me_more", R"({"id":"5","name":"Ben","first_name":null,"last_name":7,
        "picture":{"data":"http://127.0.0.1:1/x.png"}})");
    EXPECT_EQ(my_info.FBUserId, "5");
    EXPECT_EQ(my_info.PlayerEmail, "");
    EXPECT_EQ(my_info.PlayerFirstName, "");
    EXPECT_EQ(my_info.PlayerLastName, "");
    EXPECT_TRUE(log.contains("Profile answer has no picture address"));
}

TEST_F(FacebookBridgeTest, AnswerWithoutUserIdGivesNoSocialIdentity) {
    my_info.PlayerName = "Guest0042";
    const char* answers[] = {
        R"({"name":"Mallory","email":"m@example.com","picture":{"data":{"url":"http://127.0.0.1:1/m.png"}}})",
        R"({"id":"","name":"Mallory"})",
        R"({"id":12345,"name":"Mallory"})",
        "not json at all",
        R"(["id","1"])",
    };
    engine::LogCapture log;
    for (const char* answer : answers) {
        bridge()->onAPI("me_more", answer);
        EXPECT_EQ(my_info.FBUserId, "") << answer;
        EXPECT_EQ(my_info.PlayerName, "Guest0042") << answer;
        EXPECT_EQ(my_info.PlayerEmail, "") << answer;
    }
    frames(5);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(log.contains("Profile answer has no user id; ignored"));
    EXPECT_TRUE(log.contains("Profile answer is not a JSON object; ignored"));
}

TEST_F(FacebookBridgeTest, OtherPathAnswerSetsOnlyThePictureAndUnknownTagsNothing) {
    my_info.FBUserId = "900";
    my_info.PlayerName = "Asha Rao";
    my_info.PlayerEmail = "asha@example.com";
    const std::string other = R"({"id":"77","name":"Someone Else","email":"x@example.com",
        "picture":{"data":{"url":")" + url('n') + R"("}}})";
    bridge()->onAPI("other_more", other);
    ASSERT_TRUE(frameUntil([] { return !my_info.PlayerPhoto.empty(); }));
    EXPECT_EQ(my_info.PlayerPhoto, photoOf(png('n')));
    EXPECT_EQ(my_info.FBUserId, "900");
    EXPECT_EQ(my_info.PlayerName, "Asha Rao");
    EXPECT_EQ(my_info.PlayerEmail, "asha@example.com");

    my_info.PlayerPhoto.clear();
    bridge()->onAPI("friends_more", other);
    frames(5);
    EXPECT_EQ(server.requests().size(), 1u);  // no second download
    EXPECT_TRUE(my_info.PlayerPhoto.empty());
    EXPECT_EQ(my_info.FBUserId, "900");
}

TEST_F(FacebookBridgeTest, OnlyWebPicturesAreFetchedAndOnlyPicturesKept) {
    my_info.PlayerPhoto = "old";
    engine::LogCapture log;
    bridge()->getUserPhoto("file:///etc/passwd");
    EXPECT_TRUE(log.contains("is not an http or https address"));
    server.respond("/page.png", {200, "<html>not a picture</html>", {}, 0});
    server.respond("/gone.png", {404, "", {}, 0});
    bridge()->getUserPhoto(server.url("/page.png"));
    ASSERT_TRUE(frameUntil([&] { return log.contains("is not a picture"); }));
    bridge()->getUserPhoto(server.url("/gone.png"));
    ASSERT_TRUE(frameUntil([&] { return log.contains("Picture download for the player failed"); }));
    EXPECT_EQ(my_info.PlayerPhoto, "old");
}

TEST_F(FacebookBridgeTest, TwoProfileRequestsInARowKeepTheLatestPicture) {
    // The first picture is slow and arrives after the second.
    server.respond("/slow.png", {200, png('s'), {}, 300});
    bridge()->onAPI("me_more", R"({"id":"1","picture":{"data":{"url":")" + server.url("/slow.png") + R"("}}})");
    bridge()->onAPI("me_more", R"({"id":"1","picture":{"data":{"url":")" + url('n') + R"("}}})");
    ASSERT_TRUE(frameUntil([&] { return server.requests().size() == 2 && !my_info.PlayerPhoto.empty(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    frames(5);
    EXPECT_EQ(my_info.PlayerPhoto, photoOf(png('n')));
}

TEST_F(FacebookBridgeTest, OnlyTheLatestRequestSetsThePhotoAndAFailedLatestKeepsAnEarlierGoodOne) {
    struct Case {
        const char* what;
        int earlierDelayMs;
        std::string latest;  // path of the latest request's picture
        int latestDelayMs;
        char expected;       // 'o' the old photo, else the picture's marker
    };
    server.respond("/late-good.png", {200, png('l'), {}, 300});
    server.respond("/fails.png", {404, "", {}, 0});
    server.respond("/fails-late.png", {404, "", {}, 300});
    server.respond("/not-a-picture.png", {200, "<html>", {}, 0});
    const Case cases[] = {
        {"latest fails first, earlier arrives later", 300, "/fails.png", 0, 'e'},
        {"earlier arrives first, latest fails later", 0, "/fails-late.png", 300, 'e'},
        {"latest is no picture", 0, "/not-a-picture.png", 0, 'e'},
        {"latest is refused before any download", 0, "file:///etc/passwd", 0, 'e'},
        {"earlier arrives first, latest is good", 0, "/late-good.png", 300, 'l'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        my_info.PlayerPhoto = "old";
        server.respond("/earlier.png", {200, png('e'), {}, c.earlierDelayMs});
        const size_t asked = server.requests().size();
        bridge()->getUserPhoto(server.url("/earlier.png"));
        bridge()->getUserPhoto(c.latest[0] == '/' ? server.url(c.latest) : c.latest);
        const size_t downloads = c.latest[0] == '/' ? 2 : 1;
        ASSERT_TRUE(frameUntil([&] { return server.requests().size() == asked + downloads; }));
        if (c.expected == 'l') {
            // The earlier picture is in while the latest is still on its way: it is not shown.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            frames(3);
            EXPECT_EQ(my_info.PlayerPhoto, "old");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        frames(5);
        EXPECT_EQ(my_info.PlayerPhoto, photoOf(png(c.expected)));
    }
}

TEST_F(FacebookBridgeTest, ThreeFriendsEachGetTheirOwnPhoto) {
    writeAccount("[" + friendJson("11", "Ben", '1') + "," + friendJson("12", "Chen", '2') + "," +
                 friendJson("13", "Dara", '3') + "]");
    loginNow();
    bridge()->refreshFriendList();
    frames(1);
    std::vector<PlayerFBInfo> friends = bridge()->getFriendList();
    ASSERT_EQ(friends.size(), 3u);
    for (const PlayerFBInfo& f : friends) EXPECT_EQ(f.photo, photoOf(kDummyPng)) << f.uid;

    ASSERT_TRUE(frameUntil([] {
        for (const PlayerFBInfo& f : FacebookBridge::getInstance()->getFriendList())
            if (f.photo == photoOf(kDummyPng)) return false;
        return true;
    }));
    friends = bridge()->getFriendList();
    EXPECT_EQ(friends[0].uid, "11");
    EXPECT_EQ(friends[0].photo, photoOf(png('1')));
    EXPECT_EQ(friends[1].photo, photoOf(png('2')));
    EXPECT_EQ(friends[2].photo, photoOf(png('3')));
}

TEST_F(FacebookBridgeTest, AFriendWhosePictureFailsKeepsThePlaceholder) {
    server.respond("/gone.png", {404, "", {}, 0});
    server.respond("/page.png", {200, "<html>not a picture</html>", {}, 0});
    const auto friendAt = [this](const char* id, const char* name, const char* path) {
        return std::string(R"({"id":")") + id + R"(","name":")" + name + R"(","picture":")" + server.url(path) + R"("})";
    };
    writeAccount("[" + friendJson("11", "Ben", '1') + "," + friendAt("12", "Chen", "/gone.png") + "," +
                 friendAt("13", "Dara", "/page.png") + "]");
    loginNow();
    engine::LogCapture log;
    bridge()->refreshFriendList();
    ASSERT_TRUE(frameUntil([&] {
        return log.contains("Picture download for a friend failed") && log.contains("is not a picture") &&
               bridge()->getFriendList().size() == 3 && bridge()->getFriendList()[0].photo == photoOf(png('1'));
    }));
    const auto list = bridge()->getFriendList();
    EXPECT_EQ(list[1].photo, photoOf(kDummyPng));
    EXPECT_EQ(list[2].photo, photoOf(kDummyPng));
}

TEST_F(FacebookBridgeTest, FriendListCopyHoldsThePhotosArrivedSoFar) {
    server.respond("/slow.png", {200, png('s'), {}, 400});
    write(dir_.file("social_account.json"),
          R"({"me":{"id":"900"},"friends":[)" + friendJson("11", "Ben", '1') + R"(,{"id":"12","name":"Chen",)" +
              R"("picture":")" + server.url("/slow.png") + R"("}]})");
    loginNow();
    bridge()->refreshFriendList();
    ASSERT_TRUE(frameUntil([] {
        const auto list = FacebookBridge::getInstance()->getFriendList();
        return list.size() == 2 && list[0].photo == photoOf(png('1'));
    }));
    EXPECT_EQ(bridge()->getFriendList()[1].photo, photoOf(kDummyPng));
}

TEST_F(FacebookBridgeTest, PictureFindsItsFriendAfterTheListWasRebuilt) {
    // Ben's picture is slow; before it arrives the list is fetched again in another order, where
    // Chen now stands at Ben's old position and Chen's own picture is slower still.
    server.respond("/slow.png", {200, png('b'), {}, 300});
    server.respond("/slowchen.png", {200, png('2'), {}, 700});
    const std::string ben = R"({"id":"11","name":"Ben","picture":")" + server.url("/slow.png") + R"("})";
    const std::string chen = R"({"id":"12","name":"Chen","picture":")" + server.url("/slowchen.png") + R"("})";
    writeAccount("[" + ben + "," + friendJson("12", "Chen", '2') + "]");
    loginNow();
    bridge()->refreshFriendList();
    frames(1);
    writeAccount("[" + chen + "," + friendJson("13", "Dara", '3') + "," + ben + "]");
    bridge()->refreshFriendList();
    frames(1);
    bool chenEverShowedBen = false;
    ASSERT_TRUE(frameUntil([&] {
        const auto list = FacebookBridge::getInstance()->getFriendList();
        if (list.size() != 3) return false;
        chenEverShowedBen = chenEverShowedBen || list[0].photo == photoOf(png('b'));
        for (const PlayerFBInfo& f : list)
            if (f.photo == photoOf(kDummyPng)) return false;
        return true;
    }));
    EXPECT_FALSE(chenEverShowedBen);
    const auto list = bridge()->getFriendList();
    EXPECT_EQ(list[0].uid, "12");
    EXPECT_EQ(list[0].photo, photoOf(png('2')));
    EXPECT_EQ(list[1].photo, photoOf(png('3')));
    EXPECT_EQ(list[2].photo, photoOf(png('b')));
}

TEST_F(FacebookBridgeTest, InvitationsPassThroughUnchanged) {
    writeAccount("[]");
    loginNow();
    bridge()->inviteFriendsWithInviteIds_fb({"11", "12"}, "Let's Play Ludo", "Hello Its amazing game.");
    ASSERT_EQ(SocialPlugin::getInstance().invites().size(), 1u);
    EXPECT_EQ(SocialPlugin::getInstance().invites()[0].ids, (std::vector<std::string>{"11", "12"}));
    EXPECT_EQ(SocialPlugin::getInstance().invites()[0].title, "Let's Play Ludo");
    bridge()->logout();
    EXPECT_FALSE(bridge()->isLogin());
    EXPECT_FALSE(shellHooks().socialIsLogin());
}
