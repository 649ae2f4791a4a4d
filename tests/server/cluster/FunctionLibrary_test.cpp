// The function library on one real redis-server: a node gets it when it has none or an older one,
// and keeps a newer one.
#include "server/cluster/FunctionLibrary.h"

#include <gtest/gtest.h>

#include "platform/multiplayer/RedisServerFixture.h"

using namespace server::cluster;
using platform::multiplayer::RedisConnection;
using platform::multiplayer::Reply;

namespace {

// Builds a small library whose single function answers the given number. The source is the only
// place the number is written.
FunctionLibrary versioned(int version) {
    FunctionLibrary library;
    library.source = "#!lua name=ludo\nlocal VERSION = " + std::to_string(version) +
                     "\nredis.register_function{function_name = 'ludo_version', flags = {'no-writes'}, "
                     "callback = function() return VERSION end}\n";
    // Parsed back out of the text instead of copied from the argument, so these tests also depend
    // on versionInSource reading "local VERSION = 5" as 5.
    library.version = versionInSource(library.source);
    library.versionCall = {"FCALL", "ludo_version", "0"};
    return library;
}

TEST(FunctionLibrary, LoadsWhenMissingOrOlderAndNeverReplacesANewerOne) {
    // What the node has before, what it has after our version 5 was offered.
    struct Case {
        const char* before;  // "" none, "old" a library that reports no version, or a version
        LibraryCheck check;
        int after;
    };
    const Case cases[] = {
        {"", LibraryCheck::Loaded, 5},
        {"old", LibraryCheck::Loaded, 5},
        {"3", LibraryCheck::Loaded, 5},
        {"5", LibraryCheck::AlreadyCurrent, 5},
        {"7", LibraryCheck::AlreadyCurrent, 7},
    };
    for (const Case& c : cases) {
        // A new server for each case, so that no library is left over from the one before.
        testsupport::RedisServer server;
        const std::string before = c.before;
        // This library has the same name, ludo, but registers only ludo_x, so the version call
        // fails on it although the name is already taken.
        if (before == "old")
            server.command({"FUNCTION", "LOAD", "#!lua name=ludo\nredis.register_function('ludo_x', function() return 1 end)"});
        else if (!before.empty())
            server.command({"FUNCTION", "LOAD", versioned(std::stoi(before)).source});
        RedisConnection connection;
        std::string error;
        ASSERT_TRUE(connection.open(server.address(), 2000, error)) << error;
        // The returned check says what was decided, the call after it what the node really holds:
        // with 7 before and 5 offered, the answer must still be 7.
        EXPECT_EQ(ensureLibrary(connection, versioned(5), error), c.check) << c.before << ": " << error;
        EXPECT_EQ(server.command({"FCALL", "ludo_version", "0"}).integer, c.after) << c.before;
    }
}

TEST(FunctionLibrary, UnreachableNodeIsReportedAsSuch) {
    // Never opened, so the case needs no server.
    RedisConnection closed;
    std::string error;
    EXPECT_EQ(ensureLibrary(closed, versioned(5), error), LibraryCheck::Unreachable);
}

TEST(FunctionLibrary, RoomFunctionsReportTheVersionTheirSourceStates) {
    testsupport::RedisServer server;
    RedisConnection connection;
    std::string error;
    ASSERT_TRUE(connection.open(server.address(), 2000, error)) << error;
    const FunctionLibrary library = roomFunctionLibrary();
    ASSERT_GT(library.version, 0);
    ASSERT_EQ(ensureLibrary(connection, library, error), LibraryCheck::Loaded) << error;
    // Compares two separate readings of the version: the number the library object carries and the
    // one the loaded function answers.
    EXPECT_EQ(server.command(library.versionCall).integer, library.version);
}

}  // namespace
