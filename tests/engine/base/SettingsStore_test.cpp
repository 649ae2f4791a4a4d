#include "engine/base/SettingsStore.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <random>
#include <thread>

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/support/TempDir.h"

// POSIX leaves it to the program to declare this variable; the crash test copies it to build the
// child's environment.
extern char** environ;

namespace {

engine::SettingsStore& store() { return engine::SettingsStore::getInstance(); }

// The temporary stream is closed at the end of the statement, so the bytes are in the file before
// the caller goes on. Binary mode keeps them unchanged.
void writeRaw(const std::string& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary) << contents;
}

// A file that cannot be opened reads as an empty string.
std::string readRaw(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Names that start with a dot are left out, which also drops "." and "..". The list is sorted
// because readdir promises no order; a folder that cannot be opened gives an empty list.
std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Returns 0 if the path cannot be examined.
ino_t inodeOf(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// ---- Crash test child ---------------------------------------------------------------------------
// The crash test runs this test program again with LUDO_SETTINGS_CRASH_CHILD set; the child saves
// in a loop from here, before gtest starts, until the parent kills it.

std::string payloadFor(int generation) {
    // Long enough that a save takes a while, different in length and content for every generation.
    std::string payload = "generation " + std::to_string(generation) + " ü日本🎲 ";
    // The run is 20000 to 59999 letters long. Generation 1 gets 27919 times 'b'; generation 6 gets
    // 20000 + 47514 % 40000 = 27514 times 'g'. The parent recomputes this from the number alone,
    // so it must depend on nothing else.
    payload.append(size_t(20000 + (generation * 7919) % 40000), char('a' + generation % 26));
    return payload;
}

// Runs until the process is killed. All four values are derived from one generation number and set
// before a single flush, so a file that mixes generations can be recognised.
[[noreturn]] void runSavingChild(const char* path, int readyFd) {
    engine::setLogToStderr(false);
    store().setFile(path);
    // Continues from the number on disk, so generations keep rising from one child to the next;
    // the parent's check on lastGeneration relies on that.
    int generation = store().getIntegerForKey("generation");
    bool announced = false;
    for (;;) {
        ++generation;
        store().setIntegerForKey("generation", generation);
        store().setStringForKey("payload", payloadFor(generation));
        store().setFloatForKey("half", float(generation) * 0.5f);
        store().setBoolForKey("odd", generation % 2 == 1);
        store().flush();  // the writer coalesces: most of these generations never reach the disk
        if (!announced) {
            // The byte goes out once a save has really landed. Announced straight after the flush,
            // the parent could kill the child before any file existed.
            store().waitForWrites();
            announced = ::write(readyFd, "r", 1) == 1;
            ::close(readyFd);
        }
    }
}

// The initialiser of this variable runs before main, which is how the child is diverted before
// gtest starts. Without both environment variables it just yields false and the tests run as
// usual.
const bool kIsSavingChild = [] {
    const char* path = std::getenv("LUDO_SETTINGS_CRASH_CHILD");
    const char* fd = std::getenv("LUDO_SETTINGS_CRASH_READY_FD");
    if (path && fd) runSavingChild(path, std::atoi(fd));
    return false;
}();

// ---- Fixture ------------------------------------------------------------------------------------

class SettingsStoreTest : public ::testing::Test {
protected:
    // A path with no file yet counts as a successful load of an empty store.
    void SetUp() override { ASSERT_TRUE(store().setFile(file())); }
    std::string file() const { return dir_.file("UserDefault.json"); }
    // Drops what is in memory and reads the file again, as the next launch would.
    void relaunch() { store().setFile(file()); }

    // gtest builds a new fixture object for each test, so every test gets its own folder.
    testsupport::TempDir dir_;
};

TEST_F(SettingsStoreTest, NeverWrittenKeysReadAsTheirDefaults) {
    EXPECT_FALSE(store().getBoolForKey("isGameLaunchFirstTime"));
    EXPECT_EQ(store().getIntegerForKey("Coin"), 0);
    EXPECT_EQ(store().getFloatForKey("AdScaleRatio"), 0.0f);
    EXPECT_EQ(store().getStringForKey("offlinedataupdate"), "");
    // The fallback passed here is returned but not stored, as the hasKey check below shows.
    EXPECT_EQ(store().getIntegerForKey("Coin", 500), 500);
    EXPECT_FALSE(store().hasKey("Coin"));
    EXPECT_TRUE(filesIn(dir_.path()).empty());  // reading creates nothing
}

TEST_F(SettingsStoreTest, ValuesSurviveARelaunchExactly) {
    const std::string awkward = std::string("quote \" backslash \\ newline \n tab \t nul ") + '\0' + " end";
    const std::string big(300000, 'Q');  // a photo text
    store().setStringForKey("PlayerName", "Jörg 日本語 🎲 Ludo");
    store().setStringForKey("awkward", awkward);
    store().setStringForKey("PlayerPhoto", big);
    store().setStringForKey("empty", "");
    store().setIntegerForKey("max", INT_MAX);
    store().setIntegerForKey("min", INT_MIN);
    store().setFloatForKey("ratio", 0.3f);
    store().setFloatForKey("whole", 1.0f);
    store().setFloatForKey("tiny", FLT_TRUE_MIN);
    store().setFloatForKey("huge", -FLT_MAX);
    store().setBoolForKey("isMusicOn", true);
    store().setBoolForKey("isSoundOn", false);
    ASSERT_TRUE(store().flush());

    relaunch();
    EXPECT_EQ(store().getStringForKey("PlayerName"), "Jörg 日本語 🎲 Ludo");
    EXPECT_EQ(store().getStringForKey("awkward"), awkward);
    EXPECT_EQ(store().getStringForKey("PlayerPhoto"), big);
    EXPECT_TRUE(store().hasKey("empty"));
    EXPECT_EQ(store().getIntegerForKey("max"), INT_MAX);
    EXPECT_EQ(store().getIntegerForKey("min"), INT_MIN);
    EXPECT_TRUE(store().holdsInteger("max"));
    EXPECT_FALSE(store().holdsInteger("whole"));      // a float that converts, yet no int
    EXPECT_FALSE(store().holdsInteger("isMusicOn"));
    EXPECT_FALSE(store().holdsInteger("empty"));
    EXPECT_FALSE(store().holdsInteger("no such key"));
    EXPECT_EQ(store().getFloatForKey("ratio"), 0.3f);
    EXPECT_EQ(store().getFloatForKey("whole"), 1.0f);
    EXPECT_EQ(store().getFloatForKey("tiny"), FLT_TRUE_MIN);
    EXPECT_EQ(store().getFloatForKey("huge"), -FLT_MAX);
    EXPECT_TRUE(store().getBoolForKey("isMusicOn", false));
    EXPECT_FALSE(store().getBoolForKey("isSoundOn", true));
}

TEST_F(SettingsStoreTest, TheFileIsReadableJsonWithTypedValues) {
    store().setIntegerForKey("Coin", 500);
    store().setStringForKey("PlayerName", "Guest0111");
    ASSERT_TRUE(store().flush());
    // flush may return before the writer is done, so reading the file directly has to wait for it.
    ASSERT_TRUE(store().waitForWrites());
    const std::string text = readRaw(file());
    EXPECT_NE(text.find("\"Coin\""), std::string::npos);
    EXPECT_NE(text.find("\"int\""), std::string::npos);
    EXPECT_NE(text.find("\"Guest0111\""), std::string::npos);
    EXPECT_NE(text.find('\n'), std::string::npos);  // one entry a line or so, not one long line
    EXPECT_EQ(filesIn(dir_.path()), std::vector<std::string>{"UserDefault.json"});  // no temporary left
}

TEST_F(SettingsStoreTest, AValueReadWithAnotherTypeIsConverted) {
    // This number is far above INT_MAX (2147483647), so reading it as an int has to deal with
    // overflow.
    store().setStringForKey("nextSpinTime", "1700000000123");
    store().setStringForKey("words", "abc");
    store().setStringForKey("trueText", "true");
    store().setIntegerForKey("three", 3);
    store().setFloatForKey("twoAndHalf", 2.5f);
    store().setBoolForKey("yes", true);

    EXPECT_EQ(store().getIntegerForKey("nextSpinTime"), INT_MAX);  // clamped, not wrapped
    // Text that is not a number gives the caller's default.
    EXPECT_EQ(store().getIntegerForKey("words", -1), -1);
    EXPECT_TRUE(store().getBoolForKey("trueText"));
    EXPECT_TRUE(store().getBoolForKey("three"));
    EXPECT_EQ(store().getStringForKey("three"), "3");
    // The fraction is dropped: 2.5 reads as 2.
    EXPECT_EQ(store().getIntegerForKey("twoAndHalf"), 2);
    EXPECT_EQ(store().getStringForKey("twoAndHalf"), "2.5");
    EXPECT_EQ(store().getIntegerForKey("yes"), 1);
    EXPECT_EQ(store().getStringForKey("yes"), "true");
    EXPECT_EQ(store().getFloatForKey("three"), 3.0f);
}

TEST_F(SettingsStoreTest, DeletedKeysStayDeletedAfterARelaunch) {
    store().setIntegerForKey("Coin", 10);
    store().setIntegerForKey("Star", 1);
    store().flush();
    // Coin was already flushed once, so the second flush has to replace the saved data with a
    // version that lacks it. Star shows that the rest is kept.
    store().deleteKey("Coin");
    store().flush();
    relaunch();
    EXPECT_FALSE(store().hasKey("Coin"));
    EXPECT_EQ(store().getIntegerForKey("Star"), 1);
}

TEST_F(SettingsStoreTest, SavingAnUnchangedStoreLeavesTheFileAlone) {
    // The profile save writes some thirty keys with a flush after each, most of them unchanged.
    store().setIntegerForKey("Coin", 500);
    ASSERT_TRUE(store().flush());
    ASSERT_TRUE(store().waitForWrites());
    // A save puts a new file in place of the old one and so changes the inode. The same inode
    // after a flush therefore means that nothing was written.
    const ino_t before = inodeOf(file());
    store().setIntegerForKey("Coin", 500);
    ASSERT_TRUE(store().flush());
    ASSERT_TRUE(store().waitForWrites());
    EXPECT_EQ(inodeOf(file()), before);
    store().setIntegerForKey("Coin", 501);
    ASSERT_TRUE(store().flush());
    ASSERT_TRUE(store().waitForWrites());
    EXPECT_NE(inodeOf(file()), before);  // a real change is a new file renamed into place
}

TEST_F(SettingsStoreTest, NonFiniteFloatsAreRefusedAndTheOldValueKept) {
    engine::LogCapture logs;
    store().setFloatForKey("AdScaleRatio", 1.0f);
    // Neither NaN nor infinity can be written as a JSON number; the setter refuses them, which
    // leaves the 1.0 in place.
    store().setFloatForKey("AdScaleRatio", std::nanf(""));
    store().setFloatForKey("AdScaleRatio", INFINITY);
    EXPECT_TRUE(logs.contains("refused a non-finite value for \"AdScaleRatio\""));
    ASSERT_TRUE(store().flush());
    relaunch();
    EXPECT_EQ(store().getFloatForKey("AdScaleRatio"), 1.0f);
}

TEST_F(SettingsStoreTest, ABrokenFileIsKeptAsideAndTheGameStartsFromDefaults) {
    const std::string broken[] = {
        "",                                          // empty
        "{\"format\": \"ludo-settings\", \"val",    // cut short
        "\x01\x02garbage\xff\xfe",                   // not text
        "[1, 2, 3]",                                 // JSON, but no store
        "{\"format\": \"ludo-settings\"}",           // no values
        "{\"values\": [\"Coin\"]}",                  // values of the wrong shape
    };
    // Tracks the number the store gives each copy it puts aside. The folder starts empty and
    // earlier copies stay, so the first pass expects .corrupt-1 and the sixth .corrupt-6.
    int n = 0;
    for (const std::string& contents : broken) {
        SCOPED_TRACE(contents);
        ++n;
        // Replaces the good file saved by the previous pass. The relaunch at the end of that pass
        // has already let its write finish, so no late save can land on top of this.
        writeRaw(file(), contents);
        engine::LogCapture logs;
        EXPECT_FALSE(store().reload());
        EXPECT_TRUE(logs.contains("starting from defaults"));
        EXPECT_EQ(store().getIntegerForKey("Coin", 7), 7);
        const std::string aside = file() + ".corrupt-" + std::to_string(n);
        EXPECT_EQ(readRaw(aside), contents);  // nothing of the broken file is lost

        // A failed load must leave the store able to save to the same path again.
        store().setIntegerForKey("Coin", 500);
        ASSERT_TRUE(store().flush());
        relaunch();
        EXPECT_EQ(store().getIntegerForKey("Coin"), 500);
    }
}

TEST_F(SettingsStoreTest, UnreadableEntriesAreDroppedAndTheRestKept) {
    // Each bad entry fails in its own way: text where an int belongs, 4294967296 (2^32) beyond the
    // range of int, 1e300 beyond the largest float (about 3.4e38), an unknown type, and a bare
    // number without the type/value object.
    writeRaw(file(), R"({"format": "ludo-settings", "version": 1, "values": {
        "Coin": {"type": "int", "value": 900},
        "Star": {"type": "int", "value": "three"},
        "big": {"type": "int", "value": 4294967296},
        "ratio": {"type": "float", "value": 1e300},
        "odd": {"type": "colour", "value": 1},
        "bare": 5,
        "PlayerName": {"type": "string", "value": "Ann"}
    }})");
    engine::LogCapture logs;
    // reload answers false as soon as any entry is dropped. storeLostOnLoad below stays false
    // because the rest was usable; the two tell partial from total loss.
    EXPECT_FALSE(store().reload());
    EXPECT_EQ(store().getIntegerForKey("Coin"), 900);
    EXPECT_EQ(store().getStringForKey("PlayerName"), "Ann");
    for (const char* key : {"Star", "big", "ratio", "odd", "bare"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(store().hasKey(key));
        EXPECT_TRUE(logs.contains(std::string("unreadable entry \"") + key + "\""));
    }
    // The copy holds the whole original file, so the text of a dropped entry can still be found
    // there.
    EXPECT_NE(readRaw(file() + ".corrupt-1").find("\"three\""), std::string::npos);
    // The keys come in byte order, which puts the capital S before the lower-case names.
    EXPECT_EQ(store().keysDroppedOnLoad(), (std::vector<std::string>{"Star", "bare", "big", "odd", "ratio"}));
    EXPECT_FALSE(store().storeLostOnLoad());
}

TEST_F(SettingsStoreTest, AFileWithBadEntriesIsRewrittenCleanAtTheNextFlushAndCopiedAsideOnce) {
    writeRaw(file(), R"({"format": "ludo-settings", "version": 1, "values": {
        "Coin": {"type": "int", "value": "lots"},
        "PlayerName": {"type": "string", "value": "Ann"}
    }})");
    EXPECT_FALSE(store().reload());
    ASSERT_TRUE(store().flush());  // nothing was set: the flush still drops the bad entry
    ASSERT_TRUE(store().waitForWrites());
    // If the bad entry were still in the file, each of these launches would drop it again and put
    // another copy aside. The listing at the end shows just the first one.
    for (int launch = 0; launch < 3; ++launch) {
        SCOPED_TRACE(launch);
        EXPECT_TRUE(store().setFile(file()));
        EXPECT_TRUE(store().keysDroppedOnLoad().empty());
        EXPECT_EQ(store().getStringForKey("PlayerName"), "Ann");
        ASSERT_TRUE(store().flush());
    }
    EXPECT_EQ(readRaw(file()).find("lots"), std::string::npos);
    EXPECT_EQ(filesIn(dir_.path()), (std::vector<std::string>{"UserDefault.json", "UserDefault.json.corrupt-1"}));
}

TEST_F(SettingsStoreTest, AFolderAtTheStoresPathIsKeptAsideAndTheStoreStartsFromDefaults) {
    // A folder at this path makes reading fail outright, unlike a file whose contents cannot be
    // parsed.
    ASSERT_EQ(::mkdir(file().c_str(), 0700), 0);
    writeRaw(file() + "/inside", "kept");
    engine::LogCapture logs;
    EXPECT_FALSE(store().reload());
    EXPECT_TRUE(logs.contains("cannot read"));
    EXPECT_TRUE(store().storeLostOnLoad());
    EXPECT_EQ(store().getIntegerForKey("Coin", 7), 7);
    store().setIntegerForKey("Coin", 500);
    ASSERT_TRUE(store().flush());
    ASSERT_TRUE(store().waitForWrites());
    // Loading succeeds now, so the folder was moved out of the way and a regular file was saved in
    // its place.
    EXPECT_TRUE(store().setFile(file()));
    EXPECT_EQ(store().getIntegerForKey("Coin"), 500);
    EXPECT_EQ(readRaw(file() + ".corrupt-1/inside"), "kept");
}

TEST_F(SettingsStoreTest, AFileStartingWithAByteOrderMarkIsRead) {
    // The three leading bytes are the UTF-8 byte order mark. The text has no "format" field either
    // and still loads; an object without "values" does not.
    writeRaw(file(), "\xEF\xBB\xBF{\"values\": {\"Coin\": {\"type\": \"int\", \"value\": 900}}}");
    EXPECT_TRUE(store().reload());
    EXPECT_EQ(store().getIntegerForKey("Coin"), 900);
    EXPECT_EQ(filesIn(dir_.path()), std::vector<std::string>{"UserDefault.json"});
}

TEST_F(SettingsStoreTest, TextThatIsNotUtf8IsSavedAsValidJson) {
    engine::LogCapture logs;
    // The bytes 0xff and 0xfe cannot occur in UTF-8. Each is replaced by its own U+FFFD (EF BF
    // BD), so the name read back below ends in two of them.
    store().setStringForKey("PlayerName", "Ann\xff\xfe");
    // Keys are repaired like values: the lone 0xc0 becomes one U+FFFD, and the entry is found
    // under the repaired name after loading.
    store().setStringForKey("bad\xc0key", "x");
    ASSERT_TRUE(store().flush());
    ASSERT_TRUE(store().waitForWrites());
    const std::string text = readRaw(file());
    EXPECT_TRUE(engine::utf8IsValid(text));
    EXPECT_TRUE(logs.contains("not valid UTF-8"));
    EXPECT_TRUE(store().setFile(file()));
    EXPECT_EQ(store().getStringForKey("PlayerName"), "Ann\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(store().getStringForKey("bad\xEF\xBF\xBDkey"), "x");
}

TEST_F(SettingsStoreTest, AFailedSaveKeepsTheValuesAndIsLoggedOnce) {
    // A regular file where the path needs a folder makes every save fail until it is removed.
    writeRaw(dir_.file("blocker"), "a file where the folder should be");
    store().setFile(dir_.file("blocker/UserDefault.json"));
    engine::LogCapture logs;
    store().setIntegerForKey("Coin", 42);
    store().flush();
    // The flush above only starts the write; its failure shows up here.
    EXPECT_FALSE(store().waitForWrites());
    EXPECT_FALSE(store().flush()) << "a flush tells of the write that failed before it, and tries again";
    EXPECT_FALSE(store().waitForWrites());
    store().setIntegerForKey("Coin", 43);
    EXPECT_FALSE(store().flush());
    EXPECT_FALSE(store().waitForWrites());
    // The failed saves do not undo the setter: memory holds the newest value.
    EXPECT_EQ(store().getIntegerForKey("Coin"), 43);
    size_t complaints = 0;
    // The comparison adds 1 for each matching line. Three writes have failed by now, but the
    // complaint is logged for the first of them alone.
    for (const auto& line : logs.lines()) complaints += line.find("cannot save") != std::string::npos;
    EXPECT_EQ(complaints, 1u);

    // The disk comes back: the values kept in memory land.
    ASSERT_EQ(::unlink(dir_.file("blocker").c_str()), 0);
    ASSERT_EQ(::mkdir(dir_.file("blocker").c_str(), 0700), 0);
    // Still false, because flush reports the earlier write. The write it starts succeeds, as the
    // next line shows.
    EXPECT_FALSE(store().flush());
    EXPECT_TRUE(store().waitForWrites());
    EXPECT_TRUE(logs.contains("works again"));
    // Loading the file again shows that 43 is on disk and not just in memory.
    EXPECT_TRUE(store().setFile(dir_.file("blocker/UserDefault.json")));
    EXPECT_EQ(store().getIntegerForKey("Coin"), 43);
}

TEST_F(SettingsStoreTest, AStaleTemporaryFileFromACrashIsIgnored) {
    store().setIntegerForKey("Coin", 500);
    ASSERT_TRUE(store().flush());
    ASSERT_TRUE(store().waitForWrites());  // the crash came after this save
    // Half a JSON text under the temporary name, as a crash in the middle of a save would leave
    // it. Loading must not look at it, and the next save must cope with the leftover.
    writeRaw(file() + ".tmp", "{\"values\": {\"Coi");
    relaunch();
    EXPECT_EQ(store().getIntegerForKey("Coin"), 500);
    store().setIntegerForKey("Coin", 600);
    ASSERT_TRUE(store().flush());
    relaunch();
    EXPECT_EQ(store().getIntegerForKey("Coin"), 600);
}

// A child saves four related keys with one flush per generation, over and over, as fast as it can
// (the writer thread skips generations replaced while it writes); it is killed at random moments.
// Every reopening must find one whole generation as it was flushed, never a mix, never a broken
// file, and never an older generation than the last reopening found.
TEST_F(SettingsStoreTest, KillingTheGameWhileItSavesNeverBreaksTheStore) {
    const int kKills = 40;
    // The fixed seed repeats the same delays in each run, though where they hit the child's work
    // still depends on timing.
    std::mt19937 delays(12345);
    int lastGeneration = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        // The child reports its first finished save through this pipe. Descriptors made by pipe
        // stay open across the spawn, so the number passed in the environment is valid in the
        // child as well.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        env.push_back("LUDO_SETTINGS_CRASH_CHILD=" + file());
        env.push_back("LUDO_SETTINGS_CRASH_READY_FD=" + std::to_string(ready[1]));
        // The pointers are taken after the last string is added, since a growing vector may move
        // its strings and leave earlier pointers dangling.
        std::vector<char*> envp;
        for (auto& s : env) envp.push_back(s.data());
        envp.push_back(nullptr);
        // On Linux this path names the running program, so the child is this same test binary. It
        // is a mutable array because argv takes char pointers that are not const.
        char self[] = "/proc/self/exe";
        char* argv[] = {self, nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, ready[0]);
        pid_t child = 0;
        ASSERT_EQ(::posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv, envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(ready[1]);

        // Wait for the first completed save, then kill it somewhere inside a later one.
        pollfd waitReady{ready[0], POLLIN, 0};
        // The parent has closed its own writing end, so a child that dies early closes the pipe:
        // poll returns, read gives 0 bytes and the test fails instead of hanging. The timeout is
        // 30 seconds.
        ASSERT_EQ(::poll(&waitReady, 1, 30000), 1);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        // Waits 0 to 19999 microseconds, so the kill lands at varying points of the save loop.
        std::this_thread::sleep_for(std::chrono::microseconds(delays() % 20000));
        ::kill(child, SIGKILL);
        int status = 0;
        // Once waitpid returns, the child is gone and can no longer write to the file that is
        // opened next. It also reaps the process.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        engine::LogCapture logs;
        ASSERT_TRUE(store().setFile(file())) << "the store was broken after a kill";
        const int generation = store().getIntegerForKey("generation");
        // If one reopening finds generation 57, the next child starts at 58 and announces itself
        // after a finished save, so at least 58 must be found.
        EXPECT_GE(generation, lastGeneration + 1);  // at least the save the child announced
        EXPECT_EQ(store().getStringForKey("payload"), payloadFor(generation));
        EXPECT_EQ(store().getFloatForKey("half"), float(generation) * 0.5f);
        EXPECT_EQ(store().getBoolForKey("odd"), generation % 2 == 1);
        // A leftover temporary file is acceptable, but loading must not give the store any reason
        // to complain.
        EXPECT_FALSE(logs.contains("SettingsStore"));
        lastGeneration = generation;
    }
    for (const auto& name : filesIn(dir_.path())) EXPECT_EQ(name.find("corrupt"), std::string::npos) << name;
}

}  // namespace
