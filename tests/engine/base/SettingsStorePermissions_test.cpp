// The settings store may hold a password: only its user may read it, in a folder of the user's own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "engine/base/FileUtils.h"
#include "engine/base/SettingsStore.h"
#include "engine/support/TempDir.h"

namespace {

engine::SettingsStore& store() { return engine::SettingsStore::getInstance(); }

unsigned modeOf(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// With the common umask, so the modes seen are the ones the store asks for.
class SettingsStorePermissionsTest : public ::testing::Test {
protected:
    void SetUp() override { savedMask_ = ::umask(022); }
    void TearDown() override {
        store().waitForWrites();
        store().setFile(root_.file("unused/UserDefault.json"));
        ::umask(savedMask_);
    }
    testsupport::TempDir root_;
    mode_t savedMask_ = 0;
};

TEST_F(SettingsStorePermissionsTest, ANewStoreIsTheUsersAloneInAFolderOfItsOwn) {
    const std::string folder = root_.file("data/ludo");
    ASSERT_TRUE(engine::FileUtils::getInstance().setWritablePath(folder));
    store().setFile(folder + "/UserDefault.json");
    store().setStringForKey("CloudDatabaseUrl", "redis://player:secret@127.0.0.1:6379");
    ASSERT_TRUE(store().flush());
    ASSERT_TRUE(store().waitForWrites());
    EXPECT_EQ(modeOf(folder + "/UserDefault.json"), 0600u);
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(root_.file("data")), 0700u);  // a missing parent too
}

TEST_F(SettingsStorePermissionsTest, AStoreAnOlderVersionLeftReadableKeepsItsValuesAndIsNarrowed) {
    const std::string folder = root_.file("old");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string file = folder + "/UserDefault.json";
    std::ofstream(file) << R"({"format": "ludo-settings", "version": 1,
                              "values": {"Coin": {"type": "int", "value": 4321}}})";
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    // A temporary left by a crash, readable by all, is what the next save writes through.
    std::ofstream(file + ".tmp") << "half";
    ASSERT_EQ(::chmod((file + ".tmp").c_str(), 0666), 0);

    store().setFile(file);
    EXPECT_EQ(store().getIntegerForKey("Coin"), 4321);
    EXPECT_EQ(modeOf(file), 0600u);  // before any save
    store().setIntegerForKey("Coin", 4322);
    ASSERT_TRUE(store().flush());
    ASSERT_TRUE(store().waitForWrites());
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(modeOf(folder), 0755u);  // a folder the user made is left as it is
    ASSERT_TRUE(store().reload());
    EXPECT_EQ(store().getIntegerForKey("Coin"), 4322);
}

}  // namespace
