/*
 * Checks how links are opened, through process-wide state: an opener mode, a preset answer and a
 * list of recorded links, which the base fixture resets around each test. In Record mode a link is
 * only noted and the preset answer returned. In System mode a shell script named xdg-open in a
 * temporary directory takes the place of the real program and leaves its arguments in a file for
 * the test to read. Its outcome reaches the caller's callback through the main-thread queue, so
 * tests must keep draining that queue until the callback has run.
 */
#include "engine/base/Url.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/support/TempDir.h"

namespace {

// A file that cannot be opened reads as an empty string, so a comparison with expected text fails
// instead of crashing.
std::string readRaw(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class UrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::clearOpenedUrls();
        engine::setRecordedOpenAnswer(true);
    }
    void TearDown() override {
        engine::setUrlOpenerMode(engine::UrlOpenerMode::System);
        engine::setRecordedOpenAnswer(true);
        engine::clearOpenedUrls();
    }
};

TEST_F(UrlTest, RecordModeNotesTheLinkAndAnswersAsTheTestSays) {
    engine::setUrlOpenerMode(engine::UrlOpenerMode::Record);
    EXPECT_TRUE(engine::openURL("https://store.example.com/apps/details?id=com.ludo.game"));
    engine::setRecordedOpenAnswer(false);  // a device without a mail handler
    EXPECT_FALSE(engine::openURL("mailto:support@example.com?cc=&subject=Ludo Support &body=Hi"));
    EXPECT_EQ(engine::openedUrls(), (std::vector<std::string>{"https://store.example.com/apps/details?id=com.ludo.game",
                                                              "mailto:support@example.com?cc=&subject=Ludo Support &body=Hi"}));
}

TEST_F(UrlTest, MalformedLinksAreRefusedInEveryMode) {
    const std::string malformed[] = {"", "https://a.example/\nrm -rf", std::string("https://a\0b", 11), "http://x\x7f",
                                     "--help", "-x https://a.example"};
    for (auto mode : {engine::UrlOpenerMode::Record, engine::UrlOpenerMode::System}) {
        engine::setUrlOpenerMode(mode);
        for (const std::string& url : malformed) {
            SCOPED_TRACE(url);
            // A fresh capture for each link, so a refusal logged for an earlier one cannot satisfy
            // the check below.
            engine::LogCapture logs;
            EXPECT_FALSE(engine::openURL(url));
            EXPECT_TRUE(logs.contains("refused a malformed link"));
        }
    }
    EXPECT_TRUE(engine::openedUrls().empty());
}

// A stand-in xdg-open on PATH that writes down its arguments, one a line.
class SystemOpenerTest : public UrlTest {
protected:
    void SetUp() override {
        UrlTest::SetUp();
        // Copied before PATH is overwritten, since setenv may invalidate the pointer getenv
        // returned. An unset PATH gives null, which std::string must not be built from.
        savedPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        ::setenv("PATH", bin_.path().c_str(), 1);
        engine::setUrlOpenerMode(engine::UrlOpenerMode::System);
    }
    void TearDown() override {
        ::setenv("PATH", savedPath_.c_str(), 1);
        UrlTest::TearDown();
    }
    // The script writes the argument count, then each argument: called with one argument u it
    // leaves "1", then "u", and exits with exitStatus. PATH holds only the temporary directory, so
    // the commands in before must be shell builtins or absolute paths, and must end with a
    // newline.
    void installOpener(int exitStatus, const char* before = "") {
        const std::string script = bin_.file("xdg-open");
        std::ofstream(script) << "#!/bin/sh\n" << before << "printf '%s\\n' \"$#\" \"$@\" > '" << bin_.file("args")
                              << "'\nexit " << exitStatus << "\n";
        ::chmod(script.c_str(), 0755);
    }
    // Opens and lets frames pass (the main-thread queue drains) until the outcome arrives.
    static int openAndWait(const std::string& url) {
        // -1 means no answer yet. The callback shares ownership because it may still run after the
        // deadline, when this function has returned.
        auto outcome = std::make_shared<int>(-1);
        engine::openURL(url, [outcome](bool opened) { *outcome = opened ? 1 : 0; });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (*outcome < 0 && std::chrono::steady_clock::now() < deadline) {
            engine::drainMainThreadQueue();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return *outcome;
    }

    testsupport::TempDir bin_;
    std::string savedPath_;
};

TEST_F(SystemOpenerTest, TheLinkReachesTheOpenerAsOneArgumentThatNoShellReads) {
    installOpener(0);
    const std::string marker = bin_.file("pwned");
    const std::string url = "https://a.example/?q=1&x=$(touch " + marker + ");touch " + marker + " 'quote";
    EXPECT_EQ(openAndWait(url), 1);
    // Splitting or expanding the link would change the count or the text.
    EXPECT_EQ(readRaw(bin_.file("args")), "1\n" + url + "\n");
    struct stat info;
    EXPECT_NE(::stat(marker.c_str(), &info), 0) << "a shell ran the link";
}

TEST_F(SystemOpenerTest, AnOpenerThatFailsOrIsMissingAnswersFalse) {
    installOpener(3);
    engine::LogCapture logs;
    EXPECT_EQ(openAndWait("mailto:someone@example.com"), 0);
    EXPECT_TRUE(logs.contains("could not open"));

    ::unlink(bin_.file("xdg-open").c_str());
    // With the script gone the start itself fails, so the return value is already false; the
    // callback still gets its answer, as the next line checks.
    EXPECT_FALSE(engine::openURL("https://a.example/"));
    EXPECT_EQ(openAndWait("https://a.example/"), 0);
    EXPECT_TRUE(logs.contains("cannot start xdg-open"));
}

TEST_F(SystemOpenerTest, TheCallerNeverWaitsForTheOpener) {
    // The opener runs until the test lets it go (or a minute has passed): a caller that waited for
    // it would find it finished.
    const std::string release = bin_.file("release"), finished = bin_.file("finished");
    const std::string waitForRelease = "i=0; while [ ! -e '" + release + "' ] && [ $i -lt 6000 ]; do /bin/sleep 0.01; i=$((i+1)); done\n" +
                                       ": > '" + finished + "'\n";
    // Exit status 3 keeps the two answers apart: openURL returns true because the opener started,
    // and the callback later gets false.
    installOpener(3, waitForRelease.c_str());
    auto outcome = std::make_shared<int>(-1);
    EXPECT_TRUE(engine::openURL("mailto:someone@example.com", [outcome](bool opened) { *outcome = opened; }));
    EXPECT_FALSE(std::filesystem::exists(finished)) << "the caller waited for the opener";
    engine::drainMainThreadQueue();
    EXPECT_EQ(*outcome, -1);  // the outcome comes on a later frame
    std::ofstream(release) << "go\n";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (*outcome < 0 && std::chrono::steady_clock::now() < deadline) {
        engine::drainMainThreadQueue();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(*outcome, 0);
}

}  // namespace
