/*
 * Checks how the JSON answer about advertising becomes an AdConfigAnswer, which holds a spacing
 * and three lists, all optional, next to a list of problem texts. Bodies that should parse go
 * through one helper that expects success and hands back the answer. An optional without a value
 * means that the answer says nothing usable about that field, while an empty list is a real value.
 * A false return refuses the whole body; smaller faults cost the entry or field they sit in and
 * add a problem.
 */
#include "shell/AdConfigParser.h"

#include <gtest/gtest.h>

using Names = std::vector<std::string>;

namespace {
// Returns the answer even when the parse fails, because EXPECT_TRUE only records the failure. The
// list behind problemsOut is replaced, not extended.
AdConfigAnswer parseOk(const std::string& body, std::vector<std::string>* problemsOut = nullptr) {
    AdConfigAnswer answer;
    std::vector<std::string> problems;
    EXPECT_TRUE(parseAdConfigAnswer(body, answer, problems)) << body;
    if (problemsOut) *problemsOut = problems;
    return answer;
}
}  // namespace

TEST(AdConfigParser, TimerAndOneListLeaveTheOtherListsAlone) {
    const AdConfigAnswer answer = parseOk(R"({"status":1,"message":"ok","ads":{"id":"3","adTimer":"40",
        "intertialAdSequence":[{"ad_name":"UNITY","ad_id":"x"}]}})");
    EXPECT_EQ(answer.adShowCounter, 40);
    ASSERT_TRUE(answer.intertialAdSequence);
    EXPECT_EQ(*answer.intertialAdSequence, Names{"UNITY"});
    EXPECT_FALSE(answer.bannerAdSequence);
    EXPECT_FALSE(answer.rewardAdSequence);
}

// Key matching ignores case, and the key rewardedAdSequence fills the field rewardAdSequence.
// value_or turns a missing list into an empty one, so the comparison fails cleanly instead of
// reading an optional without a value.
TEST(AdConfigParser, KeysInAnyLetterCase) {
    const AdConfigAnswer answer = parseOk(R"({"ADS":{"ADTIMER":"30",
        "INTERTIALADSEQUENCE":[{"AD_NAME":"KIDOZ"}],
        "BannerAdSequence":[{"Ad_Name":"STARTAPP"},{"ad_name":"ADMOB"}],
        "REWARDEDADSEQUENCE":[{"ad_name":"FACEBOOK"}]}})");
    EXPECT_EQ(answer.adShowCounter, 30);
    EXPECT_EQ(answer.intertialAdSequence.value_or(Names{}), Names{"KIDOZ"});
    EXPECT_EQ(answer.bannerAdSequence.value_or(Names{}), (Names{"STARTAPP", "ADMOB"}));
    EXPECT_EQ(answer.rewardAdSequence.value_or(Names{}), Names{"FACEBOOK"});
}

// The timer has to be a JSON string holding a positive number: the bare number 40 is turned down
// like null or a list. The parse still succeeds, leaves the counter without a value and reports a
// problem.
TEST(AdConfigParser, TimerThatGivesNoSpacingKeepsTheCurrentOne) {
    const char* timers[] = {R"("ads":{})",
                            R"("ads":{"adTimer":"0"})",
                            R"("ads":{"adTimer":"-1"})",
                            R"("ads":{"adTimer":"soon"})",
                            R"("ads":{"adTimer":""})",
                            R"("ads":{"adTimer":40})",
                            R"("ads":{"adTimer":null})",
                            R"("ads":{"adTimer":["40"]})"};
    for (const char* timer : timers) {
        std::vector<std::string> problems;
        const AdConfigAnswer answer = parseOk(std::string("{") + timer + "}", &problems);
        EXPECT_FALSE(answer.adShowCounter) << timer;
        EXPECT_FALSE(problems.empty()) << timer;
    }
    // Leading digits are enough, so "12 seconds" gives 12, whereas "soon" above has none and gives
    // nothing.
    EXPECT_EQ(parseOk(R"({"ads":{"adTimer":"12 seconds"}})").adShowCounter, 12);
}

TEST(AdConfigParser, UnusableAnswersAreDropped) {
    const std::string bodies[] = {
        "",
        "<html>502 Bad Gateway</html>",
        "[1,2,3]",
        "\"ads\"",
        R"({"status":1})",
        R"({"ads":"ADMOB"})",
        R"({"ads":[{"ad_name":"ADMOB"}]})",
        R"({"ads":{"adTimer":"40")",
        std::string(300 * 1024, ' ') + "{}",
        std::string(500, '[') + std::string(500, ']'),
        R"({"ads":{"adTimer":1e999}})",  // a number too large for a double must not throw
    };
    for (const std::string& body : bodies) {
        AdConfigAnswer answer;
        // Preset so that the check below shows that a refused body also clears the value the
        // caller passed in.
        answer.adShowCounter = 5;
        std::vector<std::string> problems;
        EXPECT_FALSE(parseAdConfigAnswer(body, answer, problems)) << body.substr(0, 40);
        EXPECT_FALSE(answer.adShowCounter);
        EXPECT_EQ(problems.size(), 1u) << body.substr(0, 40);
    }
}

// Eight entries go in and two come out. The six others add one problem each: no name, a bare
// string, a number as name, lower-case admob, an unknown name and null. Keys ignore case, names do
// not.
TEST(AdConfigParser, BadEntriesAreSkippedOneByOne) {
    std::vector<std::string> problems;
    const AdConfigAnswer answer = parseOk(R"({"ads":{"adTimer":"25","rewardedAdSequence":[
        {"ad_name":"UNITY"}, {"ad_id":"no name"}, "ADMOB", {"ad_name":7}, {"ad_name":"admob"},
        {"ad_name":"MYSTERY"}, null, {"ad_name":"APPLOVIN"}]}})",
                                          &problems);
    EXPECT_EQ(answer.rewardAdSequence.value_or(Names{}), (Names{"UNITY", "APPLOVIN"}));
    EXPECT_EQ(problems.size(), 6u);
}

TEST(AdConfigParser, ListOfTheWrongTypeOrWithNothingUsableStays) {
    std::vector<std::string> problems;
    const AdConfigAnswer answer = parseOk(R"({"ads":{"adTimer":"25",
        "intertialAdSequence":{"ad_name":"ADMOB"},
        "bannerAdSequence":"ADMOB",
        "rewardedAdSequence":[{"ad_name":"nobody"}]}})",
                                          &problems);
    EXPECT_FALSE(answer.intertialAdSequence);
    EXPECT_FALSE(answer.bannerAdSequence);
    EXPECT_FALSE(answer.rewardAdSequence);
    EXPECT_EQ(problems.size(), 4u);  // three lists, and the one bad entry
}

// A list that is present but empty sets the optional, unlike a list whose entries were all
// dropped, which leaves it without a value.
TEST(AdConfigParser, EmptyListEmptiesOnPurpose) {
    const AdConfigAnswer answer = parseOk(R"({"ads":{"adTimer":"25","rewardedAdSequence":[]}})");
    ASSERT_TRUE(answer.rewardAdSequence);
    EXPECT_TRUE(answer.rewardAdSequence->empty());
}

TEST(AdConfigParser, OversizedListIsCut) {
    std::string list;
    // The comma goes before each entry except the first, since JSON allows no trailing comma.
    for (int i = 0; i < 40; ++i) list += std::string(i ? "," : "") + R"({"ad_name":"ADMOB"})";
    std::vector<std::string> problems;
    const AdConfigAnswer answer = parseOk(R"({"ads":{"adTimer":"25","bannerAdSequence":[)" + list + "]}}", &problems);
    ASSERT_TRUE(answer.bannerAdSequence);
    // 16 of the 40 entries stay, and the cut counts as one problem, not as one for each of the 24
    // dropped entries.
    EXPECT_EQ(answer.bannerAdSequence->size(), 16u);
    EXPECT_EQ(problems.size(), 1u);
}
