// The tests' own redis-server: one that cannot be set up stops the test at once and says why,
// rather than leaving it to run against a server without the room functions.
#include "platform/multiplayer/RedisServerFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(RedisServerFixture, AServerThatCannotBeSetUpFailsAtOnceSayingWhy) {
    struct Case {
        const char* what;
        std::vector<std::string> options;
        const char* reason;  // in the failure's message
    };
    const Case cases[] = {
        {"the server refuses its options", {"--no-such-option", "1"}, "ended before it answered (exit code 1)"},
        {"the server has no FUNCTION command", {"--rename-command", "FUNCTION", ""}, "did not take the room functions"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string message;
        try {
            testsupport::RedisServer server(c.options);
        } catch (const std::runtime_error& e) {
            message = e.what();
        }
        EXPECT_NE(message.find(c.reason), std::string::npos) << "message: " << message;
    }
}

}  // namespace
