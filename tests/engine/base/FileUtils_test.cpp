/*
 * Checks how names become paths, how contents are read and where writes land, using real files in
 * a temporary folder. The fixture points the process-wide FileUtils at two resource folders and a
 * data folder, and restores its settings after the test. Small helpers built on plain streams and
 * stat prepare and inspect files without going through FileUtils, so an error in its reading
 * cannot hide one in its writing. Relative names go through those folders, while absolute paths
 * are used directly.
 */
#include "engine/base/FileUtils.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "engine/base/Log.h"
#include "engine/support/TempDir.h"

namespace {

void writeRaw(const std::string& path, const std::string& contents) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the caller reads it.
    std::ofstream(path, std::ios::binary) << contents;
}

std::string readRaw(const std::string& path) {
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool exists(const std::string& path) {
    struct stat info;
    // True for folders as well as files, since stat succeeds on both.
    return ::stat(path.c_str(), &info) == 0;
}

// Each test gets two resource folders and a data folder; the singleton's settings come back after.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The old settings are saved before anything that can fail: a failed ASSERT skips the test
        // body but not TearDown, which would otherwise restore empty values.
        savedSearchPaths_ = files().getSearchPaths();
        savedWritable_ = files().getWritablePath();
        ASSERT_TRUE(files().createDirectory(first()));
        ASSERT_TRUE(files().createDirectory(second()));
        files().setSearchPaths({first(), second()});
        ASSERT_TRUE(files().setWritablePath(root_.file("data")));
    }
    void TearDown() override {
        // Runs before root_ is destroyed, so the singleton has left the temporary folders by then.
        files().setSearchPaths(savedSearchPaths_);
        files().setWritablePath(savedWritable_);
    }
    static engine::FileUtils& files() { return engine::FileUtils::getInstance(); }
    std::string first() const { return root_.file("first"); }
    std::string second() const { return root_.file("second"); }

    testsupport::TempDir root_;

private:
    std::vector<std::string> savedSearchPaths_;
    std::string savedWritable_;
};

// Uses no fixture, because it reads the settings FileUtils starts with; this works in any test
// order as long as the fixture puts them back.
TEST(FileUtilsDefaults, ResourcesComeFromTheBuildTreeThenTheInstalledLayout) {
    const std::vector<std::string> paths = engine::FileUtils::getInstance().getSearchPaths();
    ASSERT_GE(paths.size(), 2u);
    EXPECT_EQ(paths[0], std::string(LUDO_BINARY_DIR) + "/Resources/");
    EXPECT_NE(paths[1].find("/../share/ludo/Resources/"), std::string::npos);
}

TEST_F(FileUtilsTest, TheFirstSearchPathHoldingTheNameWins) {
    writeRaw(second() + "/dice.png", "second");
    EXPECT_EQ(files().fullPathForFilename("dice.png"), second() + "/dice.png");
    // The same name was resolved to the second folder a moment ago, so a remembered result would
    // fail the next check.
    writeRaw(first() + "/dice.png", "first");
    EXPECT_EQ(files().fullPathForFilename("dice.png"), first() + "/dice.png");
    EXPECT_EQ(files().getStringFromFile("dice.png"), "first");

    const std::string front = root_.file("front");
    files().createDirectory(front);
    writeRaw(front + "/dice.png", "front");
    // With true the folder goes ahead of the existing ones, so it beats the copy in first().
    files().addSearchPath(front, true);
    EXPECT_EQ(files().getStringFromFile("dice.png"), "front");
}

TEST_F(FileUtilsTest, MissingNamesAndFoldersAreNotFound) {
    engine::LogCapture logs;
    files().createDirectory(first() + "/folder");
    EXPECT_EQ(files().fullPathForFilename("nothing.png"), "");
    EXPECT_EQ(files().fullPathForFilename("folder"), "");  // a folder is not a file
    EXPECT_EQ(files().fullPathForFilename(""), "");
    EXPECT_FALSE(files().isFileExist("nothing.png"));
    EXPECT_TRUE(files().getDataFromFile("nothing.png").empty());
    EXPECT_TRUE(logs.contains("nothing.png"));
}

TEST_F(FileUtilsTest, NamesThatClimbOutOfTheResourcesAreRefused) {
    // The file really exists one level above both search folders, so an empty answer below means
    // the name was refused and not that nothing was there.
    writeRaw(root_.file("secret.txt"), "secret");
    files().createDirectory(first() + "/sub");
    // The two dots are part of a longer name here, not a whole path component, so a plain search
    // for ".." in the text would refuse too much.
    writeRaw(first() + "/..hidden.png", "dots in a name are fine");
    const char* const escaping[] = {"../secret.txt", "sub/../../secret.txt", "..", "sub/..", "./../secret.txt"};
    for (const char* name : escaping) {
        SCOPED_TRACE(name);
        EXPECT_EQ(files().fullPathForFilename(name), "");
        EXPECT_TRUE(files().getDataFromFile(name).empty());
    }
    EXPECT_TRUE(files().isFileExist("..hidden.png"));
    // A caller that holds an absolute path (a picked photo, the screenshot) may use it as it is.
    EXPECT_EQ(files().getStringFromFile(root_.file("secret.txt")), "secret");
    // The ban on climbing applies to relative names; the same dots inside an absolute path are
    // accepted.
    EXPECT_EQ(files().getStringFromFile(first() + "/../secret.txt"), "secret");
}

TEST_F(FileUtilsTest, BinaryContentsComeBackByteForByte) {
    // The length is given because the bytes contain zeros: without it the string would stop after
    // the first 8 of 17.
    const std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff", 17);
    writeRaw(first() + "/photo.png", bytes);
    const std::vector<uint8_t> data = files().getDataFromFile("photo.png");
    EXPECT_EQ(std::string(data.begin(), data.end()), bytes);
}

TEST_F(FileUtilsTest, WritesLandInTheDataFolderAndReplaceTheOldFileWhole) {
    const std::string target = files().getWritablePath() + "Saved_Image.png";
    EXPECT_EQ(files().getWritablePath().back(), '/');
    ASSERT_TRUE(files().writeStringToFile("old", "Saved_Image.png"));
    // The trailing zero byte shows that the length comes from the vector and not from a
    // terminator.
    ASSERT_TRUE(files().writeDataToFile({'n', 'e', 'w', 0}, "Saved_Image.png"));
    EXPECT_EQ(readRaw(target), std::string("new\0", 4));
    EXPECT_FALSE(exists(target + ".tmp"));  // nothing left behind

    ASSERT_TRUE(files().writeStringToFile("abs", root_.file("absolute.txt")));
    EXPECT_EQ(readRaw(root_.file("absolute.txt")), "abs");
}

TEST_F(FileUtilsTest, AFailedWriteKeepsTheOldFileAndSaysWhy) {
    engine::LogCapture logs;
    // A path below a regular file cannot be opened by any user, so the write fails even when the
    // tests run as root, where permission bits would not stop it.
    writeRaw(root_.file("blocker"), "a file where a folder should be");
    EXPECT_FALSE(files().writeStringToFile("x", root_.file("blocker/inside.txt")));
    // The data folder is root_/data, so this name would land in root_/outside.txt, the path
    // checked next.
    EXPECT_FALSE(files().writeStringToFile("x", "../outside.txt"));
    EXPECT_FALSE(exists(root_.file("outside.txt")));
    EXPECT_TRUE(logs.contains("cannot write"));
    EXPECT_EQ(readRaw(root_.file("blocker")), "a file where a folder should be");
}

TEST_F(FileUtilsTest, TheDataFolderIsCreatedWithItsParents) {
    const std::string nested = root_.file("a/b/c");
    ASSERT_TRUE(files().setWritablePath(nested));
    EXPECT_EQ(files().getWritablePath(), nested + "/");
    struct stat info;
    ASSERT_EQ(::stat(nested.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));

    // A plain file stands where a parent folder would be needed, so the folder cannot be created.
    writeRaw(root_.file("plain"), "");
    EXPECT_FALSE(files().setWritablePath(root_.file("plain/sub")));
    EXPECT_EQ(files().getWritablePath(), nested + "/");  // a refused folder changes nothing
}

}  // namespace
