// Key slots, the slot table a node answers and the redirections it gives, without a server.
#include <gtest/gtest.h>

#include "server/cluster/HashSlot.h"
#include "server/cluster/SlotMap.h"

using namespace server::cluster;
using platform::multiplayer::Reply;

namespace {

// Pins the hash to fixed numbers, since a cluster node computes slots on its own and a client that
// disagreed would send keys to the wrong node.
TEST(HashSlot, ChecksumAndSlotsOfKnownKeys) {
    // The usual check input for a CRC-16; 0x31C3 is the result of the XMODEM variant, which Redis
    // Cluster uses.
    EXPECT_EQ(crc16("123456789"), 0x31C3);
    struct Case {
        const char* key;
        int slot;
    };
    // The two keys ending in {hash_tag} share slot 2515 because only the text inside the braces is
    // hashed.
    const Case cases[] = {{"foo", 12182}, {"bar", 5061}, {"hello", 866}, {"somekey", 11058},
                          {"foo{hash_tag}", 2515}, {"bar{hash_tag}", 2515}, {"", 0}};
    for (const Case& c : cases) EXPECT_EQ(keyHashSlot(c.key), c.slot) << c.key;
}

TEST(HashSlot, HashTagIsTheFirstNonEmptyBraces) {
    struct Case {
        const char* key;
        const char* tag;
    };
    // The tag runs from the first opening brace to the first closing brace after it, so
    // "foo{{bar}}zap" gives "{bar". With no closing brace the whole key counts.
    const Case cases[] = {
        {"{user1000}.following", "user1000"},
        {"foo{}{bar}", "foo{}{bar}"},  // empty first braces: the whole key
        {"foo{{bar}}zap", "{bar"},
        {"foo{bar}{zap}", "bar"},
        {"no tag", "no tag"},
        {"open{only", "open{only"},
        {"ludo:ns:{ns/room}:p:2", "ns/room"},
    };
    for (const Case& c : cases) EXPECT_EQ(hashTagOf(c.key), c.tag) << c.key;
    // Both keys hash just "a/r1", so they land in one slot, which Redis Cluster requires of keys
    // used together in one command.
    EXPECT_EQ(keyHashSlot("ludo:a:{a/r1}:m"), keyHashSlot("ludo:a:{a/r1}:p:1"));
}

Reply integer(long long v) {
    Reply r;
    r.type = Reply::Type::Integer;
    r.integer = v;
    return r;
}
Reply text(const std::string& s) {
    Reply r;
    r.type = Reply::Type::String;
    r.str = s;
    return r;
}
Reply array(std::vector<Reply> e) {
    Reply r;
    r.type = Reply::Type::Array;
    r.elements = std::move(e);
    return r;
}
// One entry in the shape of a CLUSTER SLOTS reply: first and last slot, both inclusive, then the
// primary, then a replica on the next port.
Reply range(int first, int last, const std::string& host, int port) {
    return array({integer(first), integer(last), array({text(host), integer(port), text("id")}),
                  array({text(host), integer(port + 1), text("replica")})});
}

TEST(SlotMap, ReadsTheSlotTableAndPatchesMovedSlots) {
    SlotMap map;
    std::string error;
    // The ranges hold 5461 + 5462 + 5461 = 16384 slots, so none is left without an owner. Fatal on
    // failure, because the checks below dereference what ownerOf returns.
    ASSERT_TRUE(SlotMap::fromClusterSlots(
        array({range(0, 5460, "10.0.0.1", 7000), range(5461, 10922, "", 7001), range(10923, 16383, "?", 7002)}),
        "10.0.0.9", map, error))
        << error;
    EXPECT_TRUE(map.complete());
    // Three, not six: the replica in each range must not be counted.
    ASSERT_EQ(map.primaries().size(), 3u);
    EXPECT_EQ(map.ownerOf(0)->text(), "10.0.0.1:7000");
    EXPECT_EQ(map.ownerOf(5460)->text(), "10.0.0.1:7000");
    // A node that does not know its own address is reached where the table came from.
    EXPECT_EQ(map.ownerOf(5461)->text(), "10.0.0.9:7001");
    EXPECT_EQ(map.ownerOf(16383)->text(), "10.0.0.9:7002");
    // Slots run from 0 to 16383; a number just outside either end gives null.
    EXPECT_EQ(map.ownerOf(16384), nullptr);
    EXPECT_EQ(map.ownerOf(-1), nullptr);

    // Moves a single slot: 43 keeps its old owner, and the new node becomes a fourth primary
    // beside the three that still own slots.
    map.assign(42, {"10.0.0.5", 7005});
    EXPECT_EQ(map.ownerOf(42)->text(), "10.0.0.5:7005");
    EXPECT_EQ(map.ownerOf(43)->text(), "10.0.0.1:7000");
    EXPECT_EQ(map.primaries().size(), 4u);
}

TEST(SlotMap, RefusesMalformedTablesAndSeesGaps) {
    const Reply bad[] = {
        text("not a table"),
        array({array({integer(0), integer(20000), array({text("h"), integer(1)})})}),  // past the last slot
        array({array({integer(10), integer(5), array({text("h"), integer(1)})})}),     // reversed
        array({array({integer(0), integer(5), array({text("h"), integer(0)})})}),      // port 0
        array({array({integer(0), integer(5), array({text("h"), integer(70000)})})}),  // port too large
        array({array({integer(0), integer(5)})}),                                      // no primary
        array({array({text("0"), integer(5), array({text("h"), integer(1)})})}),       // slot as text
    };
    for (const Reply& reply : bad) {
        // Fresh for each reply, so an error left by an earlier case cannot satisfy the check.
        SlotMap map;
        std::string error;
        EXPECT_FALSE(SlotMap::fromClusterSlots(reply, "h", map, error));
        EXPECT_FALSE(error.empty());
    }
    SlotMap partial;
    std::string error;
    // A table with gaps is still well formed: it loads, but complete() is false and slot 101, the
    // first uncovered one, has no owner.
    ASSERT_TRUE(SlotMap::fromClusterSlots(array({range(0, 100, "h", 1)}), "h", partial, error));
    EXPECT_FALSE(partial.complete());
    EXPECT_EQ(partial.ownerOf(101), nullptr);
}

TEST(Redirect, ParsesMovedAndAskAndNothingElse) {
    struct Case {
        const char* error;
        Redirect::Kind kind;
        int slot;
        const char* to;
    };
    // The keyword must open the text, the slot must be a number up to 16383 and the port must be
    // present and not 0; otherwise the kind is None.
    const Case cases[] = {
        {"MOVED 3999 127.0.0.1:6381", Redirect::Kind::Moved, 3999, "127.0.0.1:6381"},
        {"ASK 0 10.1.2.3:7000", Redirect::Kind::Ask, 0, "10.1.2.3:7000"},
        {"MOVED 16383 :7001", Redirect::Kind::Moved, 16383, "asked:7001"},  // the answering node's host
        {"MOVED 16384 h:1", Redirect::Kind::None, -1, ""},
        {"MOVED x h:1", Redirect::Kind::None, -1, ""},
        {"MOVED 12 h:0", Redirect::Kind::None, -1, ""},
        {"MOVED 12 h", Redirect::Kind::None, -1, ""},
        {"MOVED 12", Redirect::Kind::None, -1, ""},
        {"ERR unknown command", Redirect::Kind::None, -1, ""},
        {"BADSECRET MOVED 1 h:1", Redirect::Kind::None, -1, ""},
    };
    for (const Case& c : cases) {
        const Redirect r = parseRedirect(c.error, "asked");
        EXPECT_EQ(r.kind, c.kind) << c.error;
        // For None only the kind is compared; the -1 and empty address in those rows are fillers.
        if (c.kind == Redirect::Kind::None) continue;
        EXPECT_EQ(r.slot, c.slot) << c.error;
        EXPECT_EQ(r.to.text(), c.to) << c.error;
    }
}

}  // namespace
