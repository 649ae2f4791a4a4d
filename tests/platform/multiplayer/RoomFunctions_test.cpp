// The room functions called straight on a real redis-server by a hostile caller: forged member
// numbers, keys of another form, oversize arguments and missing ones. Every such call is refused
// and leaves the data as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/multiplayer/RedisServerFixture.h"
#include "platform/multiplayer/ServerFunctions.h"
#include "platform/multiplayer/Value.h"

using namespace platform::multiplayer;

namespace {

// Room "v" gets the key "ludo:app/1.0:{app/1.0/v}" and the lobby for 4 seats
// "ludo:{app/1.0}:lobby:4". Redis Cluster hashes just the part in braces, so a room's further keys
// (":m", ":s", ":p:1") share its slot, while the lobby's tag is a different one.
const std::string kNs = "app/1.0";
std::string roomKey(const std::string& name) { return "ludo:" + kNs + ":{" + kNs + "/" + name + "}"; }
std::string lobbyKey(int max) { return "ludo:{" + kNs + "}:lobby:" + std::to_string(max); }

// Event data as the clients encode it: {0: seat, 1: value} and any further keys.
std::string seatEvent(int seat, int value, EventTable more = {}) {
    // Keys 0 and 1 are set after the caller's table has come in, so they overwrite entries given
    // under those numbers; extras have to use other keys, as the time-out below does with 2 and 3.
    more[0] = Value::ofInt(seat);
    more[1] = Value::ofInt(value);
    return encodeContent({more});
}
// One length-prefixed field, for data no encoder makes (a key given twice).
std::string field(const std::string& bytes) { return std::to_string(bytes.size()) + ":" + bytes; }

// The tests change these arguments by position: 1 is the seat count, 2 the player lifetime, 3 the
// empty-room lifetime, 4 the unseen time (lifetimes in milliseconds), 7 the stream length, and 8
// to 10 the user's id, name and nonce. Inserting or moving one shifts what the tests below alter.
std::vector<std::string> createArgs(const std::string& name, const std::string& uid, int max = 4) {
    return {name, std::to_string(max), "500000000", "60000", "10000", "1", "1", "1000", uid, "Android", "nonce-" + uid};
}

// GoogleTest builds a new fixture object for each test, so each test has its own server and its
// own room "v", and nothing one test writes is seen by the next.
class RoomFunctionsTest : public ::testing::Test {
protected:
    testsupport::RedisServer server;
    std::string secret1, secret2;

    // FCALL needs the number of keys before the keys, since that is how Redis tells them from the
    // arguments. With no keys, as for ludo_version, the command is "FCALL ludo_version 0".
    Reply fcall(const std::string& function, const std::vector<std::string>& keys, const std::vector<std::string>& args) {
        std::vector<std::string> command = {"FCALL", function, std::to_string(keys.size())};
        command.insert(command.end(), keys.begin(), keys.end());
        command.insert(command.end(), args.begin(), args.end());
        return server.command(command);
    }

    // The victim: room "v" with members 1 and 2.
    void SetUp() override {
        // The creator becomes member 1 and the user joining next becomes member 2, so this order
        // decides which secret belongs to which number. Both answers carry the new member's secret
        // as their second element; the assertion before each read stops the test before an error
        // reply is indexed.
        const Reply created = fcall("ludo_create", {roomKey("v")}, createArgs("v", "u1"));
        ASSERT_TRUE(created.isArray()) << created.str;
        secret1 = created.elements[1].str;
        std::vector<std::string> join = {"join", "0", "u2", "Android", "nonce-u2"};
        const Reply joined = fcall("ludo_join", {roomKey("v")}, join);
        ASSERT_TRUE(joined.isArray()) << joined.str;
        secret2 = joined.elements[1].str;
    }

    // Every key with its content and whether it has a lifetime.
    std::map<std::string, std::string> dataset() {
        std::map<std::string, std::string> out;
        for (const Reply& key : server.command({"KEYS", "*"}).elements) {
            // PTTL answers -1 for a key that has no expiry. Just that fact goes into the snapshot,
            // not the remaining time, which would differ between two snapshots even if nothing had
            // been written.
            const bool lasting = server.command({"PTTL", key.str}).integer == -1;
            // DUMP gives the serialised value whatever the key's type, so hashes, lists and
            // streams are compared the same way. With the marker appended, a key that loses its
            // lifetime counts as changed too.
            out[key.str] = server.command({"DUMP", key.str}).str + (lasting ? " (no lifetime)" : "");
        }
        return out;
    }
};

// The keys added, removed or changed, by name.
std::string changedKeys(const std::map<std::string, std::string>& before, const std::map<std::string, std::string>& after) {
    // An empty result means the two snapshots are equal. A new key "x" without an expiry reads
    // "added x (no lifetime); ", so a failing test names the key that was left behind.
    std::string out;
    for (const auto& [key, content] : after) {
        const auto it = before.find(key);
        if (it == before.end()) out += "added " + key + (content.find("(no lifetime)") != std::string::npos ? " (no lifetime)" : "") + "; ";
        else if (it->second != content) out += "changed " + key + "; ";
    }
    // The first pass walks the later snapshot and can't meet a key that is gone, so removals need
    // this second pass over the earlier one.
    for (const auto& [key, content] : before)
        if (!after.count(key)) out += "removed " + key + "; ";
    return out;
}

// One row of the table: the call to make and the label printed when it isn't refused. Secrets
// differ from run to run, so rows name them by placeholder and the loop puts in the real ones just
// before the call.
struct HostileCall {
    const char* what;
    std::string function;
    std::vector<std::string> keys;
    // Arguments; "$1" and "$2" stand for the secrets of members 1 and 2.
    std::vector<std::string> args;
};

TEST_F(RoomFunctionsTest, HostileCallsAreRefusedAndLeaveNoKeyBehind) {
    const std::string v = roomKey("v");
    const std::string big(100000, 'x');
    // One byte over the 128 a room name may have.
    std::vector<std::string> longName = createArgs(std::string(129, 'n'), "u9");
    std::vector<std::string> bigUser = createArgs("a", "u9");
    bigUser[9] = big;
    std::vector<std::string> bigUid = createArgs("a", big);
    std::vector<std::string> hugeTtl = createArgs("a", "u9");
    // 2 to the power of 40 milliseconds, about 34.8 years. A value this far out is refused
    // outright, while the milder excess in ARoomsStreamAndLifetimeStayWithinTheServicesBounds is
    // accepted and cut down.
    hugeTtl[2] = "1099511627776";
    std::vector<std::string> hugeEmptyTtl = createArgs("a", "u9");
    hugeEmptyTtl[3] = "1099511627776";
    std::vector<std::string> hugeUnseen = createArgs("a", "u9");
    hugeUnseen[4] = "1099511627776";
    std::vector<std::string> hugeStream = createArgs("a", "u9");
    hugeStream[7] = "1000000";
    std::vector<std::string> manySeats = createArgs("a", "u9", 255);
    std::vector<std::string> noUser = createArgs("a", "u9");
    // Keeps arguments 0 to 7 and drops the user's id, name and nonce.
    noUser.resize(8);
    std::vector<std::string> manyProps = {"1", "$1", "10", "r"};
    // The four leading arguments are the member number, its secret, the request's number and the
    // target "r" for the room; 129 key and value pairs follow, which makes 262 arguments in all.
    for (int i = 0; i < 129; ++i) {
        manyProps.push_back("k" + std::to_string(i));
        manyProps.push_back("i1");
    }
    std::vector<std::string> joinCreateNoUser = {"create", "0", "u9", "Android", "n9"};
    // A join in "create" mode carries the joining user first and then a full set of create
    // arguments. Here the joining user is complete and only the create part lacks its user, so the
    // nested arguments are what is tested.
    for (const std::string& a : noUser) joinCreateNoUser.push_back(a);

    // Key 0 twice, the seat a reader keeps last; key 0 written "00".
    const std::string seat1Last = field(field("0") + field("i2") + field("0") + field("i1"));
    // Encodes to "16:2:003:i011:12:i6": key "00" with value "i01", then key "1" with value "i6".
    // Compared as text, "00" is not "0", yet as numbers they are equal, so the seat has to be
    // refused in this spelling as well.
    const std::string seat1Padded = field(field("00") + field("i01") + field("1") + field("i6"));
    // This is roomKey() up to the name: prefix + "a" + "}" equals roomKey("a"). ludo_match is
    // given the lobby's key, and this prefix goes ahead of the usual create arguments.
    const std::string prefix = "ludo:" + kNs + ":{" + kNs + "/";
    const auto matchArgs = [](const std::string& roomPrefix, std::vector<std::string> create) {
        create.insert(create.begin(), roomPrefix);
        return create;
    };
    // The rows aim at room "v" and at names that don't exist yet, so an accepted call would show
    // up as a changed or an added key. In the first row the name "v}:p:2" closes the tag early:
    // put after the prefix it spells member 2's record key, although it is passed as a room name.
    const std::vector<HostileCall> calls = {
        {"create on a member record of another room", "ludo_create", {v + ":p:2"}, createArgs("v}:p:2", "u9")},
        {"create on the room's stream key", "ludo_create", {v + ":s"}, createArgs("v", "u9")},
        {"create with a name other than the key's", "ludo_create", {roomKey("a")}, createArgs("b", "u9")},
        {"create in a tag of another namespace", "ludo_create", {"ludo:" + kNs + ":{other/1.0/a}"}, createArgs("a", "u9")},
        {"create on a key of no room form", "ludo_create", {"plain"}, createArgs("plain", "u9")},
        {"create with an empty room name", "ludo_create", {"ludo:" + kNs + ":{" + kNs + "/}"}, createArgs("", "u9")},
        {"create with a key over 256 bytes", "ludo_create", {roomKey(std::string(250, 'k'))}, createArgs(std::string(250, 'k'), "u9")},
        {"create with a name over 128 bytes", "ludo_create", {roomKey(std::string(129, 'n'))}, longName},
        {"create with a 100 kB user name", "ludo_create", {roomKey("a")}, bigUser},
        {"create with a 100 kB user id", "ludo_create", {roomKey("a")}, bigUid},
        {"create with a player lifetime of 35 years", "ludo_create", {roomKey("a")}, hugeTtl},
        {"create with an empty-room lifetime of 35 years", "ludo_create", {roomKey("a")}, hugeEmptyTtl},
        {"create with an unseen time of 35 years", "ludo_create", {roomKey("a")}, hugeUnseen},
        {"create with a stream of a million entries", "ludo_create", {roomKey("a")}, hugeStream},
        {"create with 255 seats", "ludo_create", {roomKey("a")}, manySeats},
        {"create with no user", "ludo_create", {roomKey("a")}, noUser},
        {"create with no arguments", "ludo_create", {roomKey("a")}, {}},
        {"join-or-create with no user", "ludo_join", {roomKey("a")}, joinCreateNoUser},
        {"join with a bad mode", "ludo_join", {v}, {"steal", "0", "u9", "Android", "n9"}},
        {"join with a 100 kB user name", "ludo_join", {v}, {"join", "0", "u9", big, "n9"}},
        {"join with no user", "ludo_join", {v}, {"join"}},
        {"raise as \"2:p:1\"", "ludo_raise", {v}, {"2:p:1", "$2", "5", "2", "5:1:02:i6"}},
        {"raise as \"01\" with member 1's secret", "ludo_raise", {v}, {"01", "$1", "5", "2", "5:1:02:i6"}},
        {"raise as \"1.0\" with member 1's secret", "ludo_raise", {v}, {"1.0", "$1", "5", "2", "5:1:02:i6"}},
        {"raise as member 1 with member 2's secret", "ludo_raise", {v}, {"1", "$2", "5", "2", "5:1:02:i6"}},
        {"raise on a member record key", "ludo_raise", {v + ":p:1"}, {"1", "$1", "5", "2", "5:1:02:i6"}},
        {"raise in a room of another namespace", "ludo_raise", {"ludo:x:{x/v}"}, {"1", "$1", "5", "2", "5:1:02:i6"}},
        {"raise with no data", "ludo_raise", {v}, {"1", "$1", "5", "2"}},
        {"raise with no arguments", "ludo_raise", {v}, {}},
        {"raise of 5 kB", "ludo_raise", {v}, {"1", "$1", "5", "2", std::string(5000, 'e')}},
        {"props as \"2:p:1\"", "ludo_props", {v}, {"2:p:1", "$2", "5", "r", "k", "i1"}},
        {"props with 129 fields", "ludo_props", {v}, manyProps},
        {"props of an unknown target", "ludo_props", {v}, {"1", "$1", "5", "x", "k", "i1"}},
        {"props with no arguments", "ludo_props", {v}, {}},
        {"props of the room with a 257-byte key", "ludo_props", {v}, {"1", "$1", "5", "r", std::string(257, 'k'), "i1"}},
        {"props of a member with a 257-byte key", "ludo_props", {v}, {"1", "$1", "5", "p", std::string(257, 'k'), "i1"}},
        {"props with an empty key", "ludo_props", {v}, {"1", "$1", "5", "r", "", "i1"}},
        // Member 2 acting for seat 1, whose member is present and whose turn is not overdue.
        {"a dice for seat 1 from member 2", "ludo_raise", {v}, {"2", "$2", "5", "2", seatEvent(1, 6), "act:1"}},
        {"a time-out for seat 1 from member 2", "ludo_raise", {v}, {"2", "$2", "5", "2", seatEvent(1, 3, {{2, Value::ofInt(1)}, {3, Value::ofInt(1)}}), "act:1"}},
        {"\"lives out\" for seat 1 from member 2", "ludo_raise", {v}, {"2", "$2", "5", "2", seatEvent(1, 3, {{3, Value::ofInt(2)}}), "act:1"}},
        {"a move for seat 1 from member 2", "ludo_raise", {v}, {"2", "$2", "5", "3", seatEvent(1, 2), "move:1"}},
        {"a life event for seat 1 from member 2", "ludo_raise", {v}, {"2", "$2", "5", "4", seatEvent(1, 0)}},
        {"a removal of seat 1 from member 2", "ludo_raise", {v}, {"2", "$2", "5", "5", encodeContent({{{0, Value::ofInt(1)}}})}},
        {"seat 1 named last of two keys 0", "ludo_raise", {v}, {"2", "$2", "5", "2", seat1Last, "act:1"}},
        {"seat 1 named under key \"00\"", "ludo_raise", {v}, {"2", "$2", "5", "2", seat1Padded, "act:1"}},
        {"seat 1's lives set by member 2", "ludo_props", {v}, {"2", "$2", "5", "r", "P1_playerLife", "i0"}},
        {"seat 1's lives out set by member 2", "ludo_props", {v}, {"2", "$2", "5", "r", "P1_isLifeFinish", "b1"}},
        {"seat 1 given a place by member 2", "ludo_props", {v}, {"2", "$2", "5", "r", "P1_playerWinSequence", "i2"}},
        {"seat 1 finished by member 2", "ludo_props", {v}, {"2", "$2", "5", "r", "P1_isCompleteGame", "b1"}},
        {"seat 1 gone by member 2, in a whole board", "ludo_props", {v},
         {"2", "$2", "5", "r", "P2_playerLife", "i5", "P1_cookery_current_1", "i0", "P1_isLeaveGame", "b1"}},
        {"attr by a member that is not the master", "ludo_attr", {v}, {"2", "$2", "5", "open", "0"}},
        {"attr as \"2:p:1\"", "ludo_attr", {v}, {"2:p:1", "$2", "5", "open", "0"}},
        {"attr with no arguments", "ludo_attr", {v}, {}},
        {"beat as \"2:p:1\"", "ludo_beat", {v}, {"2:p:1", "$2"}},
        {"beat with a bad stream id", "ludo_beat", {v}, {"1", "$1", "x-1"}},
        {"beat with no arguments", "ludo_beat", {v}, {}},
        {"rejoin with a wrong secret", "ludo_rejoin", {v}, {"u1", "$2"}},
        {"rejoin with no arguments", "ludo_rejoin", {v}, {}},
        {"rejoin on a member record key", "ludo_rejoin", {v + ":p:1"}, {"u1", "$1"}},
        {"leave as \"2:p:1\"", "ludo_leave", {v}, {"2:p:1", "$2", "0"}},
        {"leave on a member record key", "ludo_leave", {v + ":p:1"}, {"1", "$1", "0"}},
        {"info on a member record key", "ludo_info", {v + ":p:1"}, {}},
        {"match with the prefix of another namespace", "ludo_match", {lobbyKey(4)}, matchArgs("ludo:x:{x/", createArgs("a", "u9"))},
        {"match with a prefix that reaches into a room", "ludo_match", {lobbyKey(4)}, matchArgs(v + ":p:", createArgs("a", "u9"))},
        {"match on a room key", "ludo_match", {v}, matchArgs(prefix, createArgs("a", "u9"))},
        {"match for a seat count other than the lobby's", "ludo_match", {lobbyKey(4)}, matchArgs(prefix, createArgs("a", "u9", 2))},
        {"match naming a room outside its tag", "ludo_match", {lobbyKey(4)}, matchArgs(prefix, createArgs("a}:p:1", "u9"))},
        {"match with a 100 kB user name", "ludo_match", {lobbyKey(4)}, matchArgs(prefix, bigUser)},
        {"match with no user", "ludo_match", {lobbyKey(4)}, matchArgs(prefix, noUser)},
        {"lobby read of a room key", "ludo_lobby", {v}, {"20"}},
        {"lobby read of 1,000 rooms", "ludo_lobby", {lobbyKey(4)}, {"1000"}},
    };
    // Taken once, before the first call, and compared after every row. Refused calls write
    // nothing, so nothing in the loop renews member 1's presence either: the rows about seat 1
    // need the whole table to finish before that member counts as away, which createArgs sets at
    // 10000 ms.
    const std::map<std::string, std::string> before = dataset();
    for (const HostileCall& call : calls) {
        // The table is const, so the secrets are put into a copy. Only an argument that is exactly
        // "$1" or "$2" is replaced; "2:p:1" and the like go out as written.
        std::vector<std::string> args = call.args;
        for (std::string& a : args) {
            if (a == "$1") a = secret1;
            if (a == "$2") a = secret2;
        }
        const Reply reply = fcall(call.function, call.keys, args);
        // A leave that is no member's answers "nothing to leave" and does nothing.
        const bool refused = reply.isError() || (call.function == "ludo_leave" && reply.isArray() &&
                                                 reply.elements.size() == 1 && reply.elements[0].integer == 0);
        EXPECT_TRUE(refused) << call.what << ": " << reply.text();
        // The comparison is with the snapshot from before the loop, so after one row that writes,
        // the later rows report the same change. The first label that fails is the one to look at.
        EXPECT_EQ(changedKeys(before, dataset()), "") << call.what;
    }
}

// The photo is 250,001 bytes with its type letter. Four in the room make 1,000,004 and are taken,
// a fifth would make 1,250,005 and is not; for a member two (500,002) fit and a third (750,003)
// does not. The member's writes succeed after the room is full, which shows that the budgets are
// separate.
TEST_F(RoomFunctionsTest, PropertyBudgetsOfARoomAndOfAMemberHold) {
    const std::string photo = "s" + std::string(250000, 'p');
    int seq = 10;
    const auto write = [&](const std::string& target, const std::string& key) {
        // Member 1 does all the writing; target "r" puts the field among the room's properties and
        // "p" among the member's own. The counter goes up with every call, so no two writes carry
        // the same number.
        return fcall("ludo_props", {roomKey("v")}, {"1", secret1, std::to_string(++seq), target, key, photo});
    };
    for (int i = 0; i < 4; ++i) EXPECT_EQ(write("r", "room" + std::to_string(i)).text(), "OK");
    // "TOOLARGE" has eight letters, so just the error code is compared and the wording after it is
    // free to change.
    EXPECT_EQ(write("r", "room4").str.substr(0, 8), "TOOLARGE");
    // Rewriting a field of the room stays within the budget.
    EXPECT_EQ(write("r", "room0").text(), "OK");
    for (int i = 0; i < 2; ++i) EXPECT_EQ(write("p", "mine" + std::to_string(i)).text(), "OK");
    EXPECT_EQ(write("p", "mine2").str.substr(0, 8), "TOOLARGE");
    // Still four fields: the refused "room4" was not stored, and rewriting "room0" replaced its
    // value instead of adding one.
    EXPECT_EQ(server.command({"HLEN", roomKey("v") + ":rp"}).integer, 4);
}

// The accepted side of the limit whose refused side is the 257-byte rows in the table of hostile
// calls; the two together fix it at exactly 256, for the room and for a member.
TEST_F(RoomFunctionsTest, PropertyKeysOfUpTo256BytesAreTaken) {
    const std::string key(256, 'k');
    int seq = 10;
    for (const char* target : {"r", "p"}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(fcall("ludo_props", {roomKey("v")}, {"1", secret1, std::to_string(++seq), target, key, "i1"}).text(), "OK");
    }
    // Room properties are kept in the hash ":rp" and those of member 1 in ":pp:1", with the value
    // in its encoded form, type letter included.
    EXPECT_EQ(server.command({"HGET", roomKey("v") + ":rp", key}).str, "i1");
    EXPECT_EQ(server.command({"HGET", roomKey("v") + ":pp:1", key}).str, "i1");
}

// The other side of seat authority: a seat's own member, a seat no member holds (a robot's), a
// member that went quiet and a turn overdue by the room's clock are still played.
TEST_F(RoomFunctionsTest, ASeatIsPlayedForOnlyWhileItsMemberIsAwayOrItsTurnIsOverdue) {
    // The steps build on one another: they use up act numbers, change seat 1's stored lives and
    // move its clocks, so their order is part of the test.
    const std::string v = roomKey("v");
    int seq = 100;
    // Any number other than "1" gets member 2's secret, so these helpers serve members 1 and 2
    // only.
    const auto secretOf = [&](const std::string& nr) { return nr == "1" ? secret1 : secret2; };
    const auto raise = [&](const std::string& nr, int code, const std::string& data, const std::string& once = "") {
        // The arguments are member number, secret, request number, event code and data. The act
        // number is optional and left off when empty, as for the life events with code 4.
        std::vector<std::string> args = {nr, secretOf(nr), std::to_string(++seq), std::to_string(code), data};
        if (!once.empty()) args.push_back(once);
        const std::string answer = fcall("ludo_raise", {v}, args).text();
        // Keeps the first word of the answer, so an error is compared by its code alone. Without a
        // space find() gives npos and the whole text stays, as with "OK".
        return answer.substr(0, answer.find(' '));
    };
    const auto props = [&](const std::string& nr, std::vector<std::string> fields) {
        // The same four leading arguments go ahead of the field pairs, always with the room as
        // target, since a seat's standing is kept in the room's properties.
        fields.insert(fields.begin(), {nr, secretOf(nr), std::to_string(++seq), "r"});
        const std::string answer = fcall("ludo_props", {v}, fields).text();
        return answer.substr(0, answer.find(' '));
    };
    const auto serverMsAgo = [&](int ms) {
        const Reply t = server.command({"TIME"});
        // TIME answers seconds and microseconds. With 1000 s and 500000 us, 11000 ms ago is
        // 1000000 + 500 - 11000 = 989500. Using the server's clock keeps the result independent of
        // the test process's own.
        return std::to_string(std::stoll(t.elements[0].str) * 1000 + std::stoll(t.elements[1].str) / 1000 - ms);
    };

    // Each seat's act under the same number is its own: neither takes the other's.
    EXPECT_EQ(raise("1", 2, seatEvent(1, 4), "act:1"), "OK");
    EXPECT_EQ(raise("2", 2, seatEvent(3, 5), "act:1"), "OK");  // seat 3 has no member: a robot's
    // Seat 1 has already played "act:1", so a second act under that number is turned down even
    // though its value and request number are new.
    EXPECT_EQ(raise("1", 2, seatEvent(1, 6), "act:1"), "TAKEN");
    // A whole board that leaves seat 1's standing as it stands (at its start before any write).
    EXPECT_EQ(props("2", {"P1_playerLife", "i5", "P1_isLifeFinish", "b0", "P1_cookery_current_1", "i14", "P2_playerLife", "i4"}), "OK");
    // Seat 1 starts with 5 lives, so writing "i5" above changed nothing and passed; "i3" would
    // change them, and member 1 is present.
    EXPECT_EQ(props("2", {"P1_playerLife", "i3"}), "NOTYOURS");

    // Seat 1's turn overdue by the room's clock: its act is taken from member 2, a life event is not.
    server.command({"HSET", v + ":m", "tt", serverMsAgo(41000)});
    // This has to come before the act below: the act starts the clock of the next turn, after
    // which the turn would no longer be overdue and the refusal would prove less.
    EXPECT_EQ(raise("2", 4, seatEvent(1, 0)), "NOTYOURS");
    EXPECT_EQ(raise("2", 2, seatEvent(1, 2), "act:2"), "OK");
    // That act started the next turn's clock.
    EXPECT_EQ(raise("2", 2, seatEvent(1, 3), "act:3"), "NOTYOURS");

    // Member 1 silent for 11 s: away, its seat is played for it, lives and all.
    server.command({"HSET", v + ":p:1", "seen", serverMsAgo(11000)});
    // The same act number was refused a moment ago and is taken now, so a refusal doesn't use the
    // number up.
    EXPECT_EQ(raise("2", 2, seatEvent(1, 3), "act:3"), "OK");
    EXPECT_EQ(raise("2", 4, seatEvent(1, 4)), "OK");
    EXPECT_EQ(props("2", {"P1_playerLife", "i4"}), "OK");
    // Back in its seat, it is its own again.
    ASSERT_TRUE(fcall("ludo_rejoin", {v}, {"u1", secret1}).isArray());
    // The stored value is now "i4", so "i3" is a real change. Member 1 makes the same write
    // successfully two lines on, which shows that the refusal is about who asks and not about the
    // value.
    EXPECT_EQ(props("2", {"P1_playerLife", "i3"}), "NOTYOURS");
    EXPECT_EQ(raise("2", 4, seatEvent(1, 3)), "NOTYOURS");
    EXPECT_EQ(props("1", {"P1_playerLife", "i3"}), "OK");
}

// A room's memory has a bound whatever its members send: the stream holds at most 4 MiB, each member
// puts at most 2 MiB into it over the room's life, and a room lives at most 2 minutes past its last
// active member, with members unseen after at most 15 s, whatever its creator asked for.
TEST_F(RoomFunctionsTest, ARoomsStreamAndLifetimeStayWithinTheServicesBounds) {
    const std::string v = roomKey("v");
    const Reply third = fcall("ludo_join", {v}, {"join", "0", "u3", "Android", "nonce-u3"});
    ASSERT_TRUE(third.isArray()) << third.text();
    // Members 1 and 2 come from SetUp; the third is needed because two members at 2 MiB each could
    // not push the stream past its own 4 MiB.
    const std::map<std::string, std::string> secrets = {{"1", secret1}, {"2", secret2}, {"3", third.elements[1].str}};
    const std::string big = "s" + std::string(250000, 'p');
    int seq = 100;
    const auto write = [&](const std::string& nr, const std::string& key, const std::string& value) {
        return fcall("ludo_props", {v}, {nr, secrets.at(nr), std::to_string(++seq), "p", key, value});
    };
    std::map<std::string, int> taken;
    for (const std::string nr : {"1", "2", "3"}) {
        for (int i = 0; i < 12; ++i) {
            // The keys alternate between two names because a member's properties hold only two
            // values of this size. Rewriting them keeps within that budget while every write still
            // adds to the stream, so the stream budget is the one reached.
            const Reply r = write(nr, "photo" + std::to_string(i % 2), big);
            if (r.isError()) {
                // The full text is compared here, since the property budget's error starts with
                // the same "TOOLARGE".
                EXPECT_EQ(r.str, "TOOLARGE member over its stream budget") << nr;
                break;
            }
            ++taken[nr];
        }
    }
    // 2 MiB is 2,097,152 bytes: eight writes make 2,000,008 and fit, a ninth would make 2,250,009.
    // The twelve tries above leave room to meet that refusal.
    for (const auto& [nr, n] : taken) EXPECT_EQ(n, 8) << "member " << nr;
    // Twenty-four writes of 250 kB went in; the stream holds the newest that fit in 4 MiB.
    const long long held = std::stoll(server.command({"HGET", v + ":m", "sb"}).str);
    EXPECT_LE(held, 4194304);
    // The lower bound allows for about one entry, so trimming may not throw away more than it
    // must: sixteen values make 4,000,016 bytes, and a seventeenth would go over 4,194,304.
    EXPECT_GE(held, 4194304 - 260000);
    // 4.5 MiB, half a MiB above the counted bytes, for what Redis itself needs to hold the stream.
    EXPECT_LE(server.command({"MEMORY", "USAGE", v + ":s"}).integer, 4718592);
    // The list ":z" has as many items as the stream has entries, so trimming has to shorten both
    // together.
    EXPECT_EQ(server.command({"XLEN", v + ":s"}).integer, server.command({"LLEN", v + ":z"}).integer);
    // A member's spent share is its own: another still raises its events.
    const Reply fourth = fcall("ludo_join", {v}, {"join", "0", "u4", "Android", "nonce-u4"});
    ASSERT_TRUE(fourth.isArray());
    EXPECT_EQ(fcall("ludo_raise", {v}, {"4", fourth.elements[1].str, "1", "1", "x"}).text(), "OK");

    // A creator asking for a day's empty-room lifetime and ten minutes unseen gets the service's.
    std::vector<std::string> asked = createArgs("long", "u9");
    asked[3] = "86400000";
    asked[4] = "600000";
    // The creation succeeds: these values are cut to the service's maximum, and the stored fields
    // read below show what was kept.
    ASSERT_TRUE(fcall("ludo_create", {roomKey("long")}, asked).isArray());
    const Reply kept = server.command({"HMGET", roomKey("long") + ":m", "ettl", "unseen"});
    EXPECT_EQ(kept.elements[0].str, "120000");
    EXPECT_EQ(kept.elements[1].str, "15000");
    // 135000 is the sum of the two bounds above, 120000 for the empty room and 15000 until its
    // last member counts as unseen.
    EXPECT_LE(server.command({"PTTL", roomKey("long") + ":s"}).integer, 135000);
}

TEST_F(RoomFunctionsTest, TheLobbyListsOpenRoomsOnlyAndDropsThoseThatWent) {
    const Reply created = fcall("ludo_create", {roomKey("w")}, createArgs("w", "u3", 2));
    ASSERT_TRUE(created.isArray());
    // There is one lobby for each seat count, so a room of two seats shows up under listed(2) and
    // not under listed(4).
    const auto listed = [&](int max) {
        std::vector<std::string> names;
        for (const Reply& r : fcall("ludo_lobby", {lobbyKey(max)}, {"20"}).elements) names.push_back(r.str);
        return names;
    };
    EXPECT_EQ(listed(4), std::vector<std::string>{"v"});
    EXPECT_EQ(listed(2), std::vector<std::string>{"w"});
    // Full: no longer listed.
    ASSERT_TRUE(fcall("ludo_join", {roomKey("w")}, {"join", "0", "u4", "Android", "n4"}).isArray());
    EXPECT_TRUE(listed(2).empty());
    // Closed by its master: gone; a room whose keys went is dropped from the index by the reader.
    EXPECT_TRUE(fcall("ludo_attr", {roomKey("v")}, {"1", secret1, "1", "open", "0"}).isArray());
    EXPECT_TRUE(listed(4).empty());
    ASSERT_TRUE(fcall("ludo_create", {roomKey("x")}, createArgs("x", "u5")).isArray());
    // Removes one of the room's keys behind the functions' back, so the index still names a room
    // that can no longer be read.
    server.command({"DEL", roomKey("x") + ":m"});
    EXPECT_TRUE(listed(4).empty());
    // Must follow the read above, because it is the read that takes the stale name out. Zero also
    // shows that the closed room "v" has left the index.
    EXPECT_EQ(server.command({"ZCARD", lobbyKey(4)}).integer, 0);
}

TEST_F(RoomFunctionsTest, OneVersionNumberAndANewerLibraryIsNeverReplaced) {
    EXPECT_EQ(fcall("ludo_version", {}, {}).integer, kServerFunctionsVersion);
    // The line break belongs to the searched text: without it, version 1 would also be found in
    // "local VERSION = 12".
    EXPECT_EQ(serverFunctionsSource().find("local VERSION = " + std::to_string(kServerFunctionsVersion) + "\n") !=
                  std::string::npos,
              true);
    RedisConnection c;
    std::string error;
    ASSERT_TRUE(c.open(server.address(), 2000, error));
    EXPECT_EQ(installServerFunctions(c, error), FunctionsInstall::Current);
    std::string newer = serverFunctionsSource();
    const std::string mark = "local VERSION = " + std::to_string(kServerFunctionsVersion);
    // Only the number changes, so the library loaded below still has its functions and
    // ludo_version can report 999.
    newer.replace(newer.find(mark), mark.size(), "local VERSION = 999");
    ASSERT_FALSE(server.command({"FUNCTION", "LOAD", "REPLACE", newer}).isError());
    EXPECT_EQ(installServerFunctions(c, error), FunctionsInstall::Newer);
    // Asks the server again, since the return value alone wouldn't show that the newer library was
    // left in place.
    EXPECT_EQ(fcall("ludo_version", {}, {}).integer, 999);
}

}  // namespace
