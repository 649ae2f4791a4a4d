#include "platform/social/SocialPlugin.h"

#include <gtest/gtest.h>

#include "engine/support/Frames.h"
#include "engine/support/TempDir.h"

#include <filesystem>
#include <fstream>

#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/base/Json.h"
#include "platform/social/LoginToken.h"

using namespace platform::social;

namespace {

// Entries start with the kind of answer, then ok or no where there is a result, then any message,
// as in "login no login cancelled". An API answer logs just its tag and keeps its text apart,
// because that text is JSON to be parsed. Callbacks these tests do not look at have empty bodies.
struct Recorder : SocialListener {
    std::vector<std::string> events;
    std::string lastApiText;
    void onLogin(bool ok, const std::string& m) override { events.push_back(std::string("login ") + (ok ? "ok " : "no ") + m); }
    void onSharedSuccess(const std::string&) override {}
    void onSharedFailed(const std::string&) override {}
    void onSharedCancel() override {}
    void onAPI(const std::string& tag, const std::string& text) override {
        events.push_back("api " + tag);
        lastApiText = text;
    }
    void onPermission(bool, const std::string&) override {}
    void onFetchFriends(bool ok, const std::string& m) override {
        events.push_back(std::string("friends ") + (ok ? "ok " : "no ") + m);
    }
    void onRequestInvitableFriends(const std::string&) override {}
    void onInviteFriendsWithInviteIdsResult(bool ok, const std::string&) override {
        events.push_back(std::string("invite ") + (ok ? "ok" : "no"));
    }
    void onInviteFriendsResult(bool, const std::string&) override {}
    void onGetUserInfo(const SocialFriend&) override {}
    void onRequestGiftResult(bool, const std::string&) override {}
    void onSendGiftResult(bool, const std::string&) override {}
};

class SocialPluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Clock::getInstance().useVirtual(1'700'000'000'000);
        engine::Director::getInstance()->reset();
        ASSERT_FALSE(tmp.path().empty());
        dir = tmp.path();
        plugin().reset();
        plugin().setFixturePath((dir / "social_account.json").string());
        plugin().setListener(&recorder);
        plugin().init();
    }
    void TearDown() override {
        plugin().reset();
        engine::Director::getInstance()->reset();
        engine::Clock::getInstance().useSystem();
    }
    static SocialPlugin& plugin() { return SocialPlugin::getInstance(); }
    void writeFixture(const std::string& text) { std::ofstream(dir / "social_account.json") << text; }
    static void frames(int n) { testsupport::frames(n); }
    testsupport::TempDir tmp{"ludo-social"};
    std::filesystem::path dir;
    Recorder recorder;
};

// The second friend has neither picture nor installed flag, so the fields are shown to be
// optional.
const char* kAccount = R"({"me":{"id":"10","name":"Asha Rao","email":"asha@example.com",
    "first_name":"Asha","last_name":"Rao","picture":"http://127.0.0.1:1/me.png"},
    "friends":[{"id":"11","name":"Ben","picture":"http://127.0.0.1:1/11.png","installed":true},
               {"id":"12","name":"Chen"}]})";

}  // namespace

TEST_F(SocialPluginTest, LoginWithoutTheFixtureFailsNamingTheFile) {
    plugin().login({"email", "public_profile"});
    EXPECT_TRUE(recorder.events.empty());  // answers come on a later frame
    frames(1);
    ASSERT_EQ(recorder.events.size(), 1u);
    // The first "no" is Recorder's mark for a failed login; the second one begins the plugin's own
    // message.
    EXPECT_NE(recorder.events[0].find("login no no social account"), std::string::npos) << recorder.events[0];
    EXPECT_NE(recorder.events[0].find("social_account.json"), std::string::npos);
    EXPECT_FALSE(plugin().isLoggedIn());
    // The requested permissions are remembered even though the login failed.
    EXPECT_EQ(plugin().lastPermissions(), (std::vector<std::string>{"email", "public_profile"}));
}

TEST_F(SocialPluginTest, ScriptedOutcomesAndDelay) {
    writeFixture(kAccount);
    // Each login uses up one scripted outcome, in the order they were queued.
    plugin().scriptLogin(SocialOutcome::Cancel);
    plugin().scriptLogin(SocialOutcome::Failure);
    plugin().scriptLogin(SocialOutcome::Success, 1.0f);
    plugin().login({});
    frames(1);
    plugin().login({});
    frames(1);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"login no login cancelled", "login no login failed"}));
    plugin().login({});
    // The third outcome is delayed by one second. After 30 frames half a second has passed and
    // nobody is logged in; 40 more make about 1.17 seconds.
    frames(30);
    EXPECT_FALSE(plugin().isLoggedIn());
    frames(40);
    EXPECT_TRUE(plugin().isLoggedIn());
    EXPECT_EQ(recorder.events.back(), "login ok logged in");
}

TEST_F(SocialPluginTest, AccountAnswerHasThePictureUnderDataUrl) {
    writeFixture(kAccount);
    plugin().login({});
    frames(1);
    plugin().api("me", "GET", {{"fields", "id,name"}}, "me_more");
    frames(1);
    EXPECT_EQ(recorder.events.back(), "api me_more");
    const engine::JsonValue answer = engine::JsonValue::parse(recorder.lastApiText);
    EXPECT_EQ(answer.getString("id"), "10");
    // The account file holds the picture as a plain string, while the answer wraps it in picture,
    // data and url.
    EXPECT_EQ(answer.getObject("picture").getObject("data").getString("url"), "http://127.0.0.1:1/me.png");
    EXPECT_EQ(plugin().apiCalls().at(0).params.at("fields"), "id,name");
}

TEST_F(SocialPluginTest, FriendsInvitesAndLogout) {
    writeFixture(kAccount);
    // Asked before any login, so the request must be answered with a failure instead of being
    // dropped.
    plugin().fetchFriends();
    frames(1);
    EXPECT_EQ(recorder.events.back(), "friends no not logged in");
    plugin().login({});
    frames(1);
    plugin().fetchFriends();
    frames(1);
    EXPECT_EQ(recorder.events.back(), "friends ok 2 friends");
    ASSERT_EQ(plugin().getFriends().size(), 2u);
    EXPECT_EQ(plugin().getFriends()[0].pictureUrl, "http://127.0.0.1:1/11.png");
    EXPECT_TRUE(plugin().getFriends()[0].installed);

    plugin().inviteFriendsWithInviteIds({"11"}, "Title", "Text");
    frames(1);
    ASSERT_EQ(plugin().invites().size(), 1u);
    // The friend's id is recorded as passed in, so a test can see who was invited as well as that
    // it worked.
    EXPECT_EQ(plugin().invites()[0].ids, std::vector<std::string>{"11"});
    EXPECT_EQ(recorder.events.back(), "invite ok");

    plugin().logout();
    // Logout works at once: no frame is run before these checks, and the friend list is emptied
    // with it.
    EXPECT_FALSE(plugin().isLoggedIn());
    EXPECT_TRUE(plugin().getFriends().empty());
}

TEST_F(SocialPluginTest, ALoginCarriesATokenSignedWithTheKeyFromItsFile) {
    writeFixture(kAccount);
    const std::string key = "a-signing-key-of-this-test-only-0123456789";
    std::ofstream(dir / "short.key") << "too-short\n";
    std::ofstream(dir / "good.key") << key << "\n";
    // No key file, a missing one, a key too short: the login holds, with no token.
    for (const std::string& file : {std::string(), (dir / "missing.key").string(), (dir / "short.key").string()}) {
        plugin().setLoginKeyFile(file);
        plugin().login({});
        frames(1);
        EXPECT_TRUE(plugin().isLoggedIn());
        EXPECT_EQ(plugin().loginToken(), "") << file;
    }

    plugin().setLoginKeyFile((dir / "good.key").string());
    plugin().login({});
    frames(1);
    const std::string token = plugin().loginToken();
    EXPECT_TRUE(checkLoginToken(key, token, "10", secondsNow()));
    EXPECT_FALSE(checkLoginToken(key, token, "11", secondsNow()));
    EXPECT_FALSE(checkLoginToken(key + "x", token, "10", secondsNow()));
    EXPECT_FALSE(checkLoginToken(key, token, "10", secondsNow() + kLoginTokenSeconds + 1)) << "expired";
    plugin().logout();
    EXPECT_EQ(plugin().loginToken(), "");
}
