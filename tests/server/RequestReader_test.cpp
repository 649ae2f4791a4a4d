// The gateway's request reader takes a request in any pieces the client sends it in: the same
// requests come out, and the bytes it looks at grow with the request, not with the number of pieces.
#include <gtest/gtest.h>

#include "platform/multiplayer/Resp.h"

using namespace platform::multiplayer;

namespace {

// Both tests cut wire bytes into pieces, feed them to a reader with these limits and ask for
// commands after each piece. One expects whole requests back at a bounded scanning cost, the other
// expects Bad.
resp::Limits requestLimits() {
    resp::Limits l;
    l.maxBulk = 320 * 1024;
    l.maxElements = 300;
    l.maxTotal = 640 * 1024;
    l.maxDepth = 1;
    return l;
}

TEST(RequestReader, TakesRequestsInAnyPiecesAndLooksAtEachByteAFewTimesAtMost) {
    // These sit close to the limits: 300 + 290 KiB of strings stay under the 640 KiB total, and
    // 300 elements are exactly the maximum.
    const std::vector<std::vector<std::string>> requests = {
        {"PROPS", "1", "r", "a", std::string(300 * 1024, 'x'), "b", std::string(290 * 1024, 'y')},
        std::vector<std::string>(300, "k"),
        {"BEAT"},
        {"READ", "1-0", "1500"},
    };
    std::string wire;
    for (const auto& r : requests) wire += resp::encodeCommand(r);
    struct Case {
        const char* what;
        size_t piece;
    };
    for (const Case& c : {Case{"a byte at a time", 1}, Case{"50 bytes at a time", 50}, Case{"4 KiB at a time", 4096},
                          Case{"all at once", wire.size()}}) {
        resp::Reader reader(requestLimits());
        std::vector<std::vector<std::string>> got;
        std::vector<std::string> args;
        for (size_t at = 0; at < wire.size(); at += c.piece) {
            reader.feed(wire.data() + at, std::min(c.piece, wire.size() - at));
            // One piece can complete several requests, as when all four arrive at once, so the
            // reader is drained before the next feed.
            resp::Reader::Result result;
            while ((result = reader.nextCommand(args)) == resp::Reader::Result::Message) got.push_back(args);
            ASSERT_NE(result, resp::Reader::Result::Bad) << c.what << ": " << reader.why();
        }
        EXPECT_EQ(got, requests) << c.what;
        // Rescanning from the start after each piece would make the byte-at-a-time case grow with
        // the square of the size and break this bound.
        EXPECT_LE(reader.scanned(), 2 * wire.size()) << c.what;
        EXPECT_FALSE(reader.partial()) << c.what;
    }
}

TEST(RequestReader, RefusesWhatNoRequestIsWhicheverPieceItComesIn) {
    struct Case {
        const char* what;
        std::string wire;
    };
    // The first two are refused on their announced size alone: 400000 is over 327680 bytes, and
    // 301 over 300 elements, with no content sent.
    const std::vector<Case> cases = {
        {"a string longer than a request's", "*1\r\n$400000\r\n"},
        {"more elements than a request's", "*301\r\n"},
        {"an array in a request", "*1\r\n*1\r\n$1\r\nx\r\n"},
        {"a header line without its end", "*1\r\n$" + std::string(400 * 1024, '1')},
        {"a string without its end", "*1\r\n$1\r\nxyz"},
        {"not the protocol", "GET / HTTP/1.1\r\n"},
    };
    for (const Case& c : cases) {
        resp::Reader reader(requestLimits());
        std::vector<std::string> args;
        resp::Reader::Result result = resp::Reader::Result::NeedMore;
        // Steps of 7 split headers too: the first case arrives as 7 and 6 bytes, cut after "$40".
        // The loop stops at the first result other than NeedMore, so an accepted request fails the
        // check as well.
        for (size_t at = 0; at < c.wire.size() && result == resp::Reader::Result::NeedMore; at += 7) {
            reader.feed(c.wire.data() + at, std::min<size_t>(7, c.wire.size() - at));
            result = reader.nextCommand(args);
        }
        EXPECT_EQ(result, resp::Reader::Result::Bad) << c.what;
    }
}

}  // namespace
