/*
 * Tests the message box path: a call writes a log line, adds to a bounded list of recent messages
 * and passes the text to a presenter if one is set. Presenter and list are process-wide, so the
 * fixture resets them around each test.
 */
#include "engine/base/MessageBox.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"

namespace {

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override { engine::clearRecentMessageBoxes(); }
    void TearDown() override {
        // The presenters capture locals of the test by reference, so one left installed would be
        // called with dangling references by a later test.
        engine::setMessageBoxPresenter(nullptr);
        engine::clearRecentMessageBoxes();
    }
};

TEST_F(MessageBoxTest, AMessageIsLoggedRecordedAndHandedToThePresenter) {
    std::vector<std::pair<std::string, std::string>> presented;
    engine::setMessageBoxPresenter([&presented](const std::string& text, const std::string& title) {
        presented.emplace_back(text, title);
    });
    engine::LogCapture logs;
    engine::messageBox("Please Try After Sometime", "No Ads To Display");
    EXPECT_TRUE(logs.contains("No Ads To Display: Please Try After Sometime"));
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_EQ(presented[0].first, "Please Try After Sometime");
    EXPECT_EQ(presented[0].second, "No Ads To Display");
    const auto recent = engine::recentMessageBoxes();
    ASSERT_EQ(recent.size(), 1u);
    EXPECT_EQ(recent[0].title, "No Ads To Display");

    engine::setMessageBoxPresenter(nullptr);
    engine::messageBox("headless", "still fine");  // no presenter: only the log and the record
    EXPECT_EQ(presented.size(), 1u);
    EXPECT_EQ(engine::recentMessageBoxes().size(), 2u);
}

TEST_F(MessageBoxTest, OnlyTheMostRecentMessagesAreKeptOldestFirst) {
    // Keeps the 40 messages below out of the test output.
    engine::setLogToStderr(false);
    for (int i = 0; i < 40; ++i) engine::messageBox("text " + std::to_string(i), "title");
    engine::setLogToStderr(true);
    const auto recent = engine::recentMessageBoxes();
    ASSERT_EQ(recent.size(), engine::kRecentMessageBoxes);
    // Messages are numbered 0 to 39, so with a limit of 10, for instance, the oldest one left
    // would be "text 30".
    EXPECT_EQ(recent.front().text, "text " + std::to_string(40 - engine::kRecentMessageBoxes));
    EXPECT_EQ(recent.back().text, "text 39");
}

TEST_F(MessageBoxTest, APresenterMayShowAnotherMessage) {
    int calls = 0;
    engine::setMessageBoxPresenter([&calls](const std::string& text, const std::string&) {
        ++calls;
        // The nested call reaches the presenter again before the outer one returns, so nothing may
        // be held across the presenter call that a second message needs. The test on the text ends
        // the recursion.
        if (text == "first") engine::messageBox("second", "from the presenter");
    });
    engine::messageBox("first", "title");
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(engine::recentMessageBoxes().size(), 2u);
}

}  // namespace
