// The remote advertising configuration, asked of a real HTTP server on 127.0.0.1.
#include <chrono>
#include <thread>

#include "Classes/support/AdNetworkTestSupport.h"
#include "engine/base/Log.h"
#include "engine/support/TestHttpServer.h"

using namespace adtest;
using Names = std::vector<std::string>;

namespace {

const char* kPath = "/advertisement/ads/list";

class AdConfigTest : public AdTest {
protected:
    // The server settings go in before any test creates the service, because creating it is what
    // sends the request.
    void SetUp() override {
        AdTest::SetUp();
        pointAtServer();
    }

    // The port comes from the running server, so it cannot be a constant. Tests that call
    // resetProcess in a loop call this again before the next start.
    void pointAtServer() {
        store().setStringForKey("AdConfigScheme", "http");
        store().setStringForKey("AdConfigHost", "127.0.0.1");
        store().setIntegerForKey("AdConfigPort", server.port());
        store().flush();
    }

    // Creates the service, which asks for the configuration, and waits for the answer's last
    // log line. Returns what the handler printed to standard output.
    std::string startAndAwaitAnswer() {
        // Capturing starts before the service is created so that nothing the handler prints is
        // missed. It has to be ended before the next capture begins, which is why a timeout is
        // recorded with EXPECT_TRUE and the function still runs to its end.
        testing::internal::CaptureStdout();
        AdNetwork::getInstance();
        bool answered = false;
        // Frames let the service deliver the answer, and the sleeps give the server time to send
        // it. With 500 rounds of 5 ms the wait gives up after roughly 2.5 seconds.
        for (int i = 0; i < 500 && !answered; ++i) {
            frames(1);
            // This line is logged after failures as well, so it marks the end of the handling
            // whatever the answer was. An old one in the log would end the wait too early.
            answered = log.contains("AdCounter : ");
            if (!answered) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(answered);
        return testing::internal::GetCapturedStdout();
    }

    // Must be called before the service is created, or the request could arrive before the reply
    // is set.
    void answer(int status, const std::string& body) { server.respond(kPath, {status, body, {}, 0}); }

    testsupport::TestHttpServer server;
    engine::LogCapture log;
};

const char* kTimer40AndUnity =
    R"({"status":1,"message":"ok","ads":{"id":"7","game_name":"Ludo","package_name":"com.zxgame.ludo",
        "adTimer":"40","intertialAdSequence":[{"ad_name":"UNITY","ad_id":"u1"}]}})";

}  // namespace

TEST_F(AdConfigTest, RequestIsAFormPostToTheListPath) {
    answer(200, kTimer40AndUnity);
    startAndAwaitAnswer();
    const auto requests = server.requests();
    // ASSERT, because the lines below index the first request. The exact count also shows that one
    // start asks once.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, kPath);
    EXPECT_EQ(requests[0].body, "platform=Android&package_name=com.zxgame.ludo");
    EXPECT_TRUE(log.contains("Get Ad Values Call"));
}

// The answer names a spacing and the interstitial list only. The banner and reward lists keep
// their defaults of three and four names, yet all three lists are written to the store.
TEST_F(AdConfigTest, TimerAndOneListReplaceWhatTheyNameAndStoreAll) {
    answer(200, kTimer40AndUnity);
    const std::string printed = startAndAwaitAnswer();
    EXPECT_NE(printed.find("Succeeded"), std::string::npos);
    EXPECT_EQ(AD_SHOW_COUNTER, 40);
    EXPECT_EQ(store().getIntegerForKey("AD_SHOW_COUNTER"), 40);
    EXPECT_EQ(intertialAdSequence, Names{"UNITY"});
    EXPECT_EQ(store().getIntegerForKey("intertialAdSequence_counter"), 1);
    // Stored names are numbered from 1, while the log lines below number them from 0.
    EXPECT_EQ(store().getStringForKey("intertialAdSequence_1"), "UNITY");
    EXPECT_EQ(bannerAdSequence, (Names{"ADMOB", "FACEBOOK", "APPLOVIN"}));
    EXPECT_EQ(store().getIntegerForKey("bannerAdSequence_counter"), 3);
    EXPECT_EQ(store().getIntegerForKey("rewardAdSequence_counter"), 4);
    EXPECT_TRUE(log.contains("Intertial Ad Sequence 0 : UNITY"));
    EXPECT_TRUE(log.contains("Reward Ad Sequence 3 : APPLOVIN"));
    EXPECT_TRUE(log.contains("AdCounter : 40"));

    // The next start without network uses the cached answer.
    resetProcess();
    // No frame runs between this start and the checks, so the values come from the store and not
    // from a new answer.
    AdNetwork::getInstance();
    EXPECT_EQ(AD_SHOW_COUNTER, 40);
    EXPECT_EQ(intertialAdSequence, Names{"UNITY"});
}

// Capitals in the keys are accepted all the way through to the stored lists; the network names
// themselves are already in capitals.
TEST_F(AdConfigTest, KeysInCapitals) {
    answer(200, R"({"STATUS":1,"ADS":{"ADTIMER":"33","BANNERADSEQUENCE":[{"AD_NAME":"STARTAPP"}],
        "REWARDEDADSEQUENCE":[{"AD_NAME":"KIDOZ"},{"AD_NAME":"ADMOB"}]}})");
    startAndAwaitAnswer();
    EXPECT_EQ(AD_SHOW_COUNTER, 33);
    EXPECT_EQ(bannerAdSequence, Names{"STARTAPP"});
    EXPECT_EQ(rewardAdSequence, (Names{"KIDOZ", "ADMOB"}));
    EXPECT_EQ(store().getStringForKey("rewardAdSequence_2"), "ADMOB");
}

// An unusable timer falls back to the stored spacing, and to 25 when none is stored: "0" gives 25
// with nothing stored but 40 with 40 stored. The result is written back in both cases.
TEST_F(AdConfigTest, TimerThatGivesNoSpacingKeepsThePreviousOne) {
    const struct {
        const char* ads;
        int stored;    // spacing stored before the start (0: none)
        int expected;
    } cases[] = {
        {R"("adTimer":"0")", 0, 25},
        {R"("adTimer":"0")", 40, 40},
        {R"("adTimer":"-1")", 30, 30},
        {R"("adTimer":"later")", 0, 25},
        {R"("intertialAdSequence":[{"ad_name":"ADMOB"}])", 40, 40},  // no timer at all
    };
    for (const auto& c : cases) {
        resetProcess();
        // Stored before the service starts, since the spacing is read at that point. pointAtServer
        // flushes it together with the server settings.
        store().setIntegerForKey("AD_SHOW_COUNTER", c.stored);
        pointAtServer();
        // Without this, the AdCounter line of the previous case would end the wait at once.
        log.clear();
        answer(200, std::string(R"({"ads":{)") + c.ads + "}}");
        startAndAwaitAnswer();
        EXPECT_EQ(AD_SHOW_COUNTER, c.expected) << c.ads;
        EXPECT_EQ(store().getIntegerForKey("AD_SHOW_COUNTER"), c.expected) << c.ads;
        // And the spacing still spaces: right after one interstitial, the next shows nothing.
        AdNetwork* ads = AdNetwork::getInstance();
        host().setBoolAnswer("showKidozFullAd", true);
        intertialAdSequence = {"KIDOZ"};
        ads->showFullAd();
        host().clearCallLog();
        ads->showFullAd();
        EXPECT_TRUE(host().callLog().empty()) << c.ads;
    }
}

TEST_F(AdConfigTest, NotFoundChangesNothing) {
    answer(404, "no such page");
    const std::string printed = startAndAwaitAnswer();
    EXPECT_NE(printed.find("Failed"), std::string::npos);
    EXPECT_EQ(printed.find("Succeeded"), std::string::npos);
    EXPECT_EQ(AD_SHOW_COUNTER, 25);
    EXPECT_EQ(intertialAdSequence.size(), 4u);
    EXPECT_TRUE(log.contains("Banner Ad Sequence 0 : ADMOB"));
    EXPECT_TRUE(log.contains("Intertial Ad Sequence 3 : APPLOVIN"));
    // After a failed request the handler logs the banner and interstitial lists but not the reward
    // list. An empty answer with status 200 does log it, as the next test shows.
    EXPECT_FALSE(log.contains("Reward Ad Sequence"));
    EXPECT_TRUE(log.contains("AdCounter : 25"));
}

// The parser refuses an empty body, yet the handler prints Succeeded here, unlike for the broken
// bodies further down. Lists and spacing stay as they were either way.
TEST_F(AdConfigTest, EmptyAnswerChangesNothing) {
    answer(200, "");
    const std::string printed = startAndAwaitAnswer();
    EXPECT_NE(printed.find("Succeeded"), std::string::npos);
    EXPECT_EQ(AD_SHOW_COUNTER, 25);
    EXPECT_EQ(rewardAdSequence.size(), 4u);
    EXPECT_TRUE(log.contains("Reward Ad Sequence 0 : ADMOB"));
}

// The bodies arrive with status 200, so the printed Failed comes from their content and not from
// the transfer.
TEST_F(AdConfigTest, BrokenAnswersAreDroppedAndTheCachedListsStay) {
    const char* bodies[] = {
        "<html>gateway timeout</html>",
        R"({"status":1,"message":"no ads object"})",
        R"({"ads":"ADMOB"})",
        R"(["ads"])",
    };
    for (const char* body : bodies) {
        resetProcess();
        pointAtServer();
        log.clear();
        answer(200, body);
        const std::string printed = startAndAwaitAnswer();
        EXPECT_NE(printed.find("Failed"), std::string::npos) << body;
        EXPECT_TRUE(log.contains("Ad configuration: ")) << body;
        EXPECT_EQ(intertialAdSequence.size(), 4u) << body;
        EXPECT_EQ(AD_SHOW_COUNTER, 25) << body;
    }
}

// Of five reward entries the two usable ones stay, in their order. The banner value is a string
// and not a list, so the three default names remain.
TEST_F(AdConfigTest, BadEntriesAreSkippedAndTheRestUsed) {
    answer(200, R"({"ads":{"adTimer":"30","rewardedAdSequence":[{"ad_name":"UNITY"},{"ad_id":"x"},
        {"ad_name":"MYSTERY"},{"ad_name":["ADMOB"]},{"ad_name":"APPLOVIN"}],"bannerAdSequence":"ADMOB"}})");
    startAndAwaitAnswer();
    EXPECT_EQ(AD_SHOW_COUNTER, 30);
    EXPECT_EQ(rewardAdSequence, (Names{"UNITY", "APPLOVIN"}));
    EXPECT_EQ(bannerAdSequence.size(), 3u);
    EXPECT_TRUE(log.contains("Ad configuration: bannerAdSequence is not a list"));
}

TEST_F(AdConfigTest, NoServerAnsweringKeepsEverything) {
    // The stored port stays the same but nothing listens on it any more, so the request fails
    // without any HTTP status.
    server.stop();
    const std::string printed = startAndAwaitAnswer();
    EXPECT_NE(printed.find("Failed"), std::string::npos);
    EXPECT_EQ(intertialAdSequence.size(), 4u);
}

TEST_F(AdConfigTest, WithoutAConfiguredHostNothingIsAsked) {
    // Removed after SetUp stored it and before the service starts, so the service finds a server
    // that would answer but no host to ask.
    store().deleteKey("AdConfigHost");
    AdNetwork::getInstance();
    frames(5);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(log.contains("No advertising configuration host is set"));
}
