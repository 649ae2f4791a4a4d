// Replies from Redis itself are read within bounds on every direct connection (the multiplayer
// client's and the cloud database's): an announced size past a bound fails the exchange at once,
// with a line that names what was refused, before hiredis makes room for it. The hostile server
// is a fake: no real Redis sends these on cue.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/FakeReplyServer.h"
#include "platform/clouddb/RedisLink.h"
#include "platform/multiplayer/RedisConnection.h"

namespace {

using platform::multiplayer::Reply;

std::string badInput(const std::string& name) {
    std::ifstream in(std::string(LUDO_SOURCE_DIR) + "/tests/bad-inputs/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// One exchange on a fresh connection to `port`: true when it succeeded; `error` says why not.
using Exchange = std::function<bool(int port, std::string& text, std::string& error)>;

bool multiplayerCommand(int port, std::string& text, std::string& error) {
    platform::multiplayer::ServerAddress a;
    a.host = "127.0.0.1";
    a.port = port;
    platform::multiplayer::RedisConnection c;
    Reply reply;
    if (!c.open(a, 10000, error) || !c.command({"GET", "k"}, reply, error)) return false;
    text = reply.elements.empty() ? reply.text() : reply.elements[0].text();
    return true;
}

bool multiplayerBatch(int port, std::string& text, std::string& error) {
    platform::multiplayer::ServerAddress a;
    a.host = "127.0.0.1";
    a.port = port;
    platform::multiplayer::RedisConnection c;
    std::vector<Reply> replies;
    if (!c.open(a, 10000, error) || !c.commands({{"GET", "k"}}, replies, error)) return false;
    text = replies[0].elements.empty() ? replies[0].text() : replies[0].elements[0].text();
    return true;
}

bool cloudCommand(int port, std::string& text, std::string& error) {
    platform::clouddb::RedisAddress a;
    a.host = "127.0.0.1";
    a.port = port;
    platform::clouddb::RedisLink link;
    platform::clouddb::RedisReply reply;
    if (!link.open(a, 10000, error) || !link.command({"GET", "k"}, reply, error)) return false;
    text = reply.elements.empty() ? reply.text() : reply.elements[0].text();
    return true;
}

TEST(RedisReplyBounds, AnAnnouncedSizePastItsBoundFailsAtOnceOnEveryDirectConnection) {
    struct Case {
        const char* what;
        std::string answer;
        const char* refused;  // the words of the refusal; empty: the reply is read
    };
    const std::vector<Case> cases = {
        {"the 14-byte bad input", badInput("mp_reply-array-1e9.resp"), "an array of 1000000000 elements"},
        {"an array count inside an array", "*2\r\n:1\r\n*1000000000\r\n", "an array of 1000000000 elements"},
        {"a string length, before its bytes", "$1000000000\r\nabc", "a string of 1000000000 bytes"},
        {"a string length inside an array", "*1\r\n$2000000000\r\n", "a string of 2000000000 bytes"},
        {"an honest reply", "*2\r\n$5\r\nhello\r\n:7\r\n", ""},
    };
    const std::vector<std::pair<const char*, Exchange>> connections = {
        {"multiplayer command", multiplayerCommand},
        {"multiplayer batch", multiplayerBatch},
        {"cloud link", cloudCommand},
    };
    for (const Case& c : cases) {
        testsupport::FakeReplyServer server(c.answer);
        ASSERT_NE(server.port(), 0);
        for (const auto& [name, exchange] : connections) {
            SCOPED_TRACE(std::string(c.what) + " on the " + name);
            std::string text, error;
            const bool ok = exchange(server.port(), text, error);
            if (c.refused[0] == '\0') {
                EXPECT_TRUE(ok) << error;
                EXPECT_EQ(text, "hello");
            } else {
                EXPECT_FALSE(ok);
                EXPECT_NE(error.find("past its bounds"), std::string::npos) << error;
                EXPECT_NE(error.find(c.refused), std::string::npos) << error;
            }
        }
    }
}

}  // namespace
