// A fresh "device" for app-shell tests: its own data folder with settings store, cloud file and
// host state, the virtual clock on 15 March 2024 12:00 UTC, links and audio recorded, no hooks.
// restartApp() ends the process's game state the way a restart would and keeps the folder.
#pragma once
#include "engine/support/Frames.h"
#include "engine/support/TempDir.h"
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>
#include <string>

#include "shell/CommanBridge.h"
#include "shell/Database.h"
#include "shell/GameApp.h"
#include "shell/GameGlobals.h"
#include "shell/ShellHooks.h"
#include "engine/media/Audio.h"
#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/SettingsStore.h"
#include "engine/base/Url.h"
#include "platform/clouddb/CloudDatabase.h"
#include "platform/host/HostActivity.h"

namespace shelltest {

constexpr int64_t k15March2024Noon = 1710504000000;

// Two tiny real PNG files: a 4x3 red avatar and the 2x2 grey placeholder "Dummy_photo_0.png".
inline const std::string kAvatarPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x04\x00\x00\x00\x03\x08\x06\x00\x00\x00"
    "\xb4\xf4\xae\xc6\x00\x00\x00\x12\x49\x44\x41\x54\x78\x9c\x63\x38\x21\xa7\xf1\x1f\x19\x33\x10\x14\x00\x00\x6f\xc1\x18"
    "\x9d\x38\x78\x5c\xbd\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82", 75);
inline const std::string kDummyPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x02\x08\x06\x00\x00\x00"
    "\x72\xb6\x0d\x24\x00\x00\x00\x11\x49\x44\x41\x54\x78\x9c\x63\x88\x8a\x8a\xfa\x0f\xc2\x0c\x30\x06\x00\x46\x08\x08\x35"
    "\x16\x81\x41\xbb\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82", 74);

using testsupport::frames;

inline platform::host::HostActivity& host() { return platform::host::HostActivity::getInstance(); }
inline engine::SettingsStore& store() { return engine::SettingsStore::getInstance(); }

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(tempRoot_.path().empty()) << "no temporary folder for the test";
        root_ = tempRoot_.path();
        cloudFile_ = (root_ / "cloud.json").string();
        // The placeholder picture, found before whatever the build's resources hold.
        resources_ = root_ / "res";
        std::filesystem::create_directories(resources_);
        writeFile(resources_ / "Dummy_photo_0.png", kDummyPng);
        writeFile(resources_ / "avatar.png", kAvatarPng);
        savedSearchPaths_ = engine::FileUtils::getInstance().getSearchPaths();
        engine::FileUtils::getInstance().addSearchPath(resources_.string(), true);
        engine::Clock::getInstance().useVirtual(k15March2024Noon);
        engine::setUrlOpenerMode(engine::UrlOpenerMode::Record);
        engine::setRecordedOpenAnswer(true);
        engine::clearOpenedUrls();
        engine::Audio::useHeadless();
        useDevice("device-A");
    }

    void TearDown() override {
        frames(10);  // lets the cloud conversation of this test finish on its own file
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (Database::getInstance()->cloud() && Database::getInstance()->cloud()->pendingOperations() > 0 &&
               std::chrono::steady_clock::now() < deadline)
            frames(1);
        engine::Director::getInstance()->reset();
        GameApp::destroyApplication();
        shellHooks() = ShellHooks();
        host().reset();
        engine::FileUtils::getInstance().setSearchPaths(savedSearchPaths_);
        // Nothing may write into the folder once it is gone: the host would make it again for the
        // next test's device id, and the cloud client for a later save of the profile.
        const std::string idle = testsupport::idleFolder();
        host().setDataDirectory(idle);
        engine::FileUtils::getInstance().setWritablePath(idle);
        store().setFile(idle + "/UserDefault.json");
        store().setStringForKey("CloudDatabaseUrl", "file://" + idle + "/cloud.json");
        Database::getInstance()->initSDKBox();
    }

    static void writeFile(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // Switches to the data folder of another device (same cloud file), with a clean process state.
    void useDevice(const std::string& deviceName) {
        dataDir_ = (root_ / deviceName).string() + "/";
        std::filesystem::create_directories(dataDir_);
        resetProcess();
        host().setDeviceIdOverride("id-" + deviceName);
    }

    // What a restart of the program keeps: the files. Everything in memory starts over.
    void resetProcess() {
        engine::Director::getInstance()->reset();
        engine::Director::getInstance()->getOpenGLView()->setFrameSize(640, 1136);
        GameApp::destroyApplication();
        resetGameGlobals();
        shellHooks() = ShellHooks();
        host().reset();
        host().setDataDirectory(dataDir_);
        engine::FileUtils::getInstance().setWritablePath(dataDir_);
        store().setFile(dataDir_ + "UserDefault.json");
        store().setStringForKey("CloudDatabaseUrl", cloudUrl());
        store().flush();
        CommanBridge::registerHostNatives();
        Database::getInstance()->initSDKBox();  // the cloud client of this folder's settings
    }

    void restartApp() {
        const std::string id = host().callStaticStringMethod("findDeviceID");
        resetProcess();
        host().setDeviceIdOverride(id);
        store().waitForWrites();  // as at a real exit: nothing is still being written afterwards
    }

    // Launches the app and lets the cloud conversation it starts run to its end.
    GameApp* launch(int settleFrames = 30) {
        GameApp* app = GameApp::createApplication();
        EXPECT_TRUE(app->applicationDidFinishLaunching());
        frames(settleFrames);
        return app;
    }

    platform::clouddb::Database& cloud() { return *Database::getInstance()->cloud(); }

    // Where the devices' cloud lives: the shared file unless a test names a server.
    virtual std::string cloudUrl() const { return "file://" + cloudFile_; }

    // Frames, with real time between them for a server's answer, until `f` completes.
    template <typename T>
    static bool settle(const platform::clouddb::Future<T>& f) {
        return testsupport::framesUntil([&] { return f.status() == platform::clouddb::FutureStatus::Complete; }, 2000);
    }

    // A second client on the shared cloud, as another device would see it.
    platform::clouddb::DataSnapshot readCloud(const std::string& path) {
        auto client = platform::clouddb::Database::createClient(
            platform::clouddb::App::create({"test-reader", "", "", "", ""}), cloudUrl());
        auto f = client->getReference(path).getValue();
        settle(f);
        EXPECT_NE(f.result(), nullptr);
        return f.result() ? *f.result() : platform::clouddb::DataSnapshot();
    }

    void writeCloud(const std::string& path, const platform::clouddb::Value& value) {
        auto client = platform::clouddb::Database::createClient(
            platform::clouddb::App::create({"test-reader", "", "", "", ""}), cloudUrl());
        auto f = client->getReference(path).setValue(value);
        settle(f);
        EXPECT_NE(f.result(), nullptr);
    }

    testsupport::TempDir tempRoot_{"ludo-shell"};  // removed after TearDown, also when a test fails
    std::filesystem::path root_;
    std::string dataDir_;
    std::string cloudFile_;
    std::filesystem::path resources_;
    std::vector<std::string> savedSearchPaths_;
};

}  // namespace shelltest
