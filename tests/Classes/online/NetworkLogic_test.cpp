// NetworkLogic against a fake client: the tables of states and inputs, callbacks and results,
// barriers and player states, property keys, and event codes with what a peer may send.
#include <gtest/gtest.h>

#include <regex>

#include "Classes/support/FakeMultiplayerClient.h"
#include "engine/base/Log.h"

using namespace platform::multiplayer;
using testsupport::FakeNetwork;

namespace {

using NL = NetworkLogic;

// Keeps each reported state in arrival order, repeats included, so a test can tell a state
// assigned twice from one assigned once.
struct CountingObserver : NetworkLogicListener {
    std::vector<int> seen;
    void stateChanged(int s) override { seen.push_back(s); }
};

// Drives a fresh logic into `state` through the callbacks the client would make.
void drive(FakeNetwork& net, NL::State state, const std::string& lastRoom) {
    // The early returns follow the order of a real connection, so each state is reached by
    // stopping at its point: nothing called yet, connecting, dropped, refused. What is left after
    // them starts from a successful connect.
    Listener& l = net.listener();
    if (state == NL::STATE_INITIALIZED) return;
    net.logic->connect();
    if (state == NL::STATE_CONNECTING) return;
    if (state == NL::STATE_DISCONNECTED) return l.onDisconnected();
    // A refused connect stops at STATE_DISCONNECTING; a later onDisconnected would be needed to
    // reach STATE_DISCONNECTED. That is why the two states take different callbacks here.
    if (state == NL::STATE_DISCONNECTING) return l.onConnectResult(1040, "refused", "", "");
    l.onConnectResult(0, "", "local", "c");
    // The result callback carries a player number but no room name, so the fake has to be in the
    // room before the callback runs. Swapping the two lines would leave the logic no `lastRoom` to
    // remember.
    if (!lastRoom.empty()) {
        net.fake->enterRoom(lastRoom, 4, 1);
        l.onCreateRoomResult(1, {}, {}, 0, "");
        // Leaving keeps the room remembered, which is what the rejoin rows need. For
        // STATE_CONNECTED with "r1" the path is connected, joined, left, then connected again by a
        // second connect result, with "r1" still known.
        if (state != NL::STATE_JOINED) {
            net.fake->inRoom = false;
            l.onLeaveRoomResult(0, "");
            if (state != NL::STATE_LEFT) l.onConnectResult(0, "", "local", "c");
        }
    }
    // A joined state can't exist without a room, so a row that names none gets "r". The logic then
    // remembers "r", although the row's `lastRoom` is empty.
    if (state == NL::STATE_JOINED && lastRoom.empty()) {
        net.fake->enterRoom("r", 4, 1);
        l.onCreateRoomResult(1, {}, {}, 0, "");
    }
    // A refused random join is used because it keeps the remembered room; a refused
    // onJoinRoomResult would also end in STATE_JOIN_FAILED but would forget it.
    if (state == NL::STATE_JOIN_FAILED) l.onJoinRandomRoomResult(0, {}, {}, 32760, "none");
}

// Clears the recorded calls after the setup, so a test compares just the calls made by the step it
// examines. The state and the remembered room stay as drive() left them.
void reach(FakeNetwork& net, NL::State state, const std::string& lastRoom = "") {
    drive(net, state, lastRoom);
    net.fake->calls.clear();
}

// Each row checks a single run(): the client calls it makes, the state after it, that the input is
// used up and that the client is serviced once. Work that takes several steps shows its first step
// here: a rejoin asked for in STATE_JOINED just leaves, keeping the seat.
TEST(NetworkLogicRun, StateAndInputTable) {
    struct Row {
        NL::State state;
        NL::Input input;
        std::string lastRoom;
        std::vector<std::string> calls;  // "create *" matches any generated name
        NL::State after;
    };
    // The same input acts by state and by remembered room. INPUT_REJOIN when connected calls
    // nothing without a room but sends "rejoin r1" with one. INPUT_EXIT leaves the room first when
    // joined, skips that when connected, and sends nothing once the connection is closing or
    // closed.
    const Row rows[] = {
        {NL::STATE_INITIALIZED, NL::INPUT_NONE, "", {"connect 42 Android"}, NL::STATE_CONNECTING},
        {NL::STATE_CONNECTING, NL::INPUT_NONE, "", {}, NL::STATE_CONNECTING},
        {NL::STATE_CONNECTED, NL::INPUT_REJOIN, "", {}, NL::STATE_CONNECTED},
        {NL::STATE_CONNECTED, NL::INPUT_REJOIN, "r1", {"rejoin r1"}, NL::STATE_JOINING},
        {NL::STATE_CONNECTED, NL::INPUT_CREATE_GAME, "", {"create *"}, NL::STATE_JOINING},
        {NL::STATE_JOINED, NL::INPUT_REJOIN, "", {"leave keep"}, NL::STATE_LEAVING},
        {NL::STATE_JOINED, NL::INPUT_CREATE_GAME, "", {"leave"}, NL::STATE_LEAVING},
        {NL::STATE_JOINED, NL::INPUT_EXIT, "", {"leave", "leaveLobby", "disconnect"}, NL::STATE_DISCONNECTING},
        {NL::STATE_CONNECTED, NL::INPUT_EXIT, "", {"leaveLobby", "disconnect"}, NL::STATE_DISCONNECTING},
        {NL::STATE_DISCONNECTING, NL::INPUT_EXIT, "", {}, NL::STATE_DISCONNECTING},
        {NL::STATE_DISCONNECTED, NL::INPUT_EXIT, "", {}, NL::STATE_DISCONNECTED},
        {NL::STATE_JOIN_FAILED, NL::INPUT_REJOIN, "", {}, NL::STATE_JOIN_FAILED},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("state " + std::to_string(row.state) + " input " + std::to_string(row.input));
        FakeNetwork net;
        reach(net, row.state, row.lastRoom);
        ASSERT_EQ(net.logic->getState(), row.state);
        net.logic->setLastInput(row.input);
        // Taken after the setup, so the check below measures this one run() and nothing that
        // happened on the way to the state.
        const int servicesBefore = net.fake->services;
        net.logic->run();
        // Must stay an ASSERT: the loop below indexes the recorded calls by the row's count and
        // would read past the end if fewer had been made.
        ASSERT_EQ(net.fake->calls.size(), row.calls.size());
        for (size_t i = 0; i < row.calls.size(); ++i) {
            // The generated name differs from run to run, so its form is checked instead:
            // regex_match has to cover the whole text, exactly 32 lowercase hex digits after
            // "create ".
            if (row.calls[i] == "create *") EXPECT_TRUE(std::regex_match(net.fake->calls[i], std::regex("create [0-9a-f]{32}")));
            else EXPECT_EQ(net.fake->calls[i], row.calls[i]);
        }
        EXPECT_EQ(net.logic->getState(), row.after);
        // The input is used up even where it had no effect, such as INPUT_REJOIN with no room to
        // return to. Otherwise it would stay pending and fire frames later, once the state
        // happened to allow it.
        EXPECT_EQ(net.logic->getLastInput(), NL::INPUT_NONE);
        EXPECT_EQ(net.fake->services, servicesBefore + 1);
    }
}

// Observers are told of assignments, not of changes: two runs in STATE_LEFT give two reports of
// the same state. An observer that starts work on a report therefore has to cope with repeats.
TEST(NetworkLogicRun, LeftIsSetAgainOnEveryRunAndObserversHearEachAssignment) {
    FakeNetwork net;
    CountingObserver observer;
    net.logic->registerForStateUpdates(&observer);
    reach(net, NL::STATE_LEFT, "r1");
    observer.seen.clear();
    net.logic->run();
    net.logic->run();
    EXPECT_EQ(observer.seen, (std::vector<int>{NL::STATE_LEFT, NL::STATE_LEFT}));
}

// Feeds each result callback a success or failure code and checks the state, whether the old room
// is still remembered, and the last player number. Together the last two decide whether a later
// rejoin is possible and as whom.
TEST(NetworkLogicCallbacks, ResultTable) {
    struct Row {
        const char* name;
        std::function<void(Listener&, int code)> call;
        int code;
        NL::State after;
        bool roomRemembered;
        int lastActorNr;
    };
    // A success reports player 3, unlike the 2 of the starting room, and a failure reports 0. The
    // expected `lastActorNr` then shows what the callback did: 3 means it stored the new number, 2
    // that it left the old one alone, 0 that it was cleared.
    const auto create = [](Listener& l, int c) { l.onCreateRoomResult(c ? 0 : 3, {}, {}, c, "x"); };
    const auto joinOrCreate = [](Listener& l, int c) { l.onJoinOrCreateRoomResult(c ? 0 : 3, {}, {}, c, "x"); };
    const auto join = [](Listener& l, int c) { l.onJoinRoomResult(c ? 0 : 3, {}, {}, c, "x"); };
    const auto random = [](Listener& l, int c) { l.onJoinRandomRoomResult(c ? 0 : 3, {}, {}, c, "x"); };
    const auto leave = [](Listener& l, int c) { l.onLeaveRoomResult(c, "x"); };
    const auto connectResult = [](Listener& l, int c) { l.onConnectResult(c, "x", "", ""); };
    // Each row starts in a room "old" entered by a create as player 2.
    const Row rows[] = {
        {"create ok", create, 0, NL::STATE_JOINED, true, 3},
        {"create refused", create, 32766, NL::STATE_CONNECTED, true, 2},
        {"join-or-create ok", joinOrCreate, 0, NL::STATE_JOINED, true, 3},
        {"join ok keeps lastActorNr", join, 0, NL::STATE_JOINED, true, 2},
        {"join refused forgets the room", join, 32758, NL::STATE_JOIN_FAILED, false, 0},
        {"random ok", random, 0, NL::STATE_JOINED, true, 3},
        {"random refused keeps the room", random, 32760, NL::STATE_JOIN_FAILED, true, 2},
        {"leave ok", leave, 0, NL::STATE_LEFT, true, 2},
        {"leave failed", leave, 1041, NL::STATE_DISCONNECTING, true, 2},
        {"connect ok", connectResult, 0, NL::STATE_CONNECTED, true, 2},
        {"connect failed", connectResult, 1040, NL::STATE_DISCONNECTING, true, 2},
        {"connection error", [](Listener& l, int c) { l.onConnectionError(c); }, 1041, NL::STATE_DISCONNECTED, true, 2},
        {"disconnected", [](Listener& l, int) { l.onDisconnected(); }, 0, NL::STATE_DISCONNECTED, true, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeNetwork net;
        net.fake->enterRoom("old", 4, 2);
        net.listener().onCreateRoomResult(2, {}, {}, 0, "");
        net.fake->calls.clear();
        row.call(net.listener(), row.code);
        EXPECT_EQ(net.logic->getState(), row.after);
        EXPECT_EQ(!net.logic->getLastJoinedRoom().empty(), row.roomRemembered);
        EXPECT_EQ(net.logic->getLastActorNr(), row.lastActorNr);
        // A failed connect or leave closes the connection, so "disconnected" follows and the state reaches 8.
        const bool disconnects = row.after == NL::STATE_DISCONNECTING;
        // Compares in both directions: the last call has to be "disconnect" in the rows that end
        // disconnecting and must not be in the others. The empty() test comes first because back()
        // on an empty vector is undefined.
        EXPECT_EQ(!net.fake->calls.empty() && net.fake->calls.back() == "disconnect", disconnects);
    }
}

// With no region to choose, the logic goes straight to STATE_DISCONNECTED and also closes the
// client. With "eu" and "us" on offer it selects "eu", the first in the list.
TEST(NetworkLogicCallbacks, AnEmptyRegionListIsAConnectionError) {
    FakeNetwork net;
    net.logic->connect();
    net.listener().onAvailableRegions({}, {});
    EXPECT_EQ(net.logic->getState(), NL::STATE_DISCONNECTED);
    EXPECT_EQ(net.fake->calls.back(), "disconnect");

    FakeNetwork other;
    other.listener().onAvailableRegions({"eu", "us"}, {"a", "b"});
    EXPECT_EQ(other.fake->calls.back(), "selectRegion eu");
}

// An empty room name asks for a generated one, while "testroom" is passed on as it is. The
// requests follow each other without any result in between, so each one is checked by what the
// fake recorded last.
TEST(NetworkLogicRequests, RoomOptionsAndGeneratedNames) {
    FakeNetwork net;
    net.logic->opJoinOrCreateRoom("", 2);
    EXPECT_EQ(net.logic->getState(), NL::STATE_JOINING);
    EXPECT_TRUE(std::regex_match(net.fake->lastRoomName, std::regex("[0-9a-f]{32}")));
    EXPECT_EQ(net.fake->lastOptions.maxPlayers, 2);
    // Both times are in milliseconds: 500000000 is a little under six days for a player who
    // dropped out, 60000 is one minute for a room with nobody in it. The long first value is what
    // lets a seat be reclaimed by a rejoin.
    EXPECT_EQ(net.fake->lastOptions.playerTtlMs, 500000000);
    EXPECT_EQ(net.fake->lastOptions.emptyRoomTtlMs, 60000);
    EXPECT_TRUE(net.fake->lastOptions.visible && net.fake->lastOptions.open);
    net.logic->opCreateRoom("testroom", 4);
    EXPECT_EQ(net.fake->lastRoomName, "testroom");
    // A random join can end up creating the room, so it carries a generated name and the same room
    // options as a create does.
    net.logic->opJoinRandomRoom(4);
    EXPECT_EQ(net.fake->calls.back(), "randomOrCreate 4");
    EXPECT_TRUE(std::regex_match(net.fake->lastRoomName, std::regex("[0-9a-f]{32}")));
    EXPECT_EQ(net.fake->lastOptions.playerTtlMs, 500000000);
}

TEST(NetworkLogicRequests, DisconnectEndsAPendingLeaveForGoodAndForgetsTheRoom) {
    FakeNetwork net;
    net.fake->enterRoom("match", 4, 2);
    net.listener().onJoinRandomRoomResult(2, {}, {}, 0, "");
    net.fake->calls.clear();
    net.logic->opLeaveRoom();
    net.logic->opLeaveLobby();
    net.logic->disconnect();
    // The first two calls come from opLeaveRoom() and opLeaveLobby(), the last three from
    // disconnect(). The plain "leave" has to follow "leave keep", since a seat that was merely
    // kept would still be held for the player after quitting.
    EXPECT_EQ(net.fake->calls,
              (std::vector<std::string>{"leave keep", "leaveLobby", "leave", "leaveLobby", "disconnect"}));
    EXPECT_TRUE(net.logic->getLastJoinedRoom().empty());
    EXPECT_EQ(net.logic->getLastActorNr(), 0);
    // A board still updating finds STATE_CONNECTED later and asks to rejoin: nothing happens.
    net.fake->inRoom = false;
    // The state is STATE_CONNECTED again, where a rejoin would normally go out. It is the emptied
    // room name that stops it, as in the table row with no last room.
    net.listener().onConnectResult(0, "", "", "");
    net.fake->calls.clear();
    net.logic->setLastInput(NL::INPUT_REJOIN);
    net.logic->run();
    EXPECT_TRUE(net.fake->calls.empty());
}

// Outside a room the queries give harmless defaults: no players, inactive seats, an empty room
// name. Callers need no check of their own before asking.
TEST(NetworkLogicRoom, QueriesOutsideAndInsideARoom) {
    FakeNetwork net;
    EXPECT_EQ(net.logic->countNoOfPlayers(), 0);
    EXPECT_TRUE(net.logic->isPlayerInActive(1));
    EXPECT_EQ(net.logic->getCurrentRoomInfo().name, "");
    // A room for 4 with members 1 and 2, the second one inactive. countNoOfPlayers() gives 4, the
    // room's size, not the 2 members; the member count is playerCount. Seat 3 has no member and
    // counts as inactive too.
    net.fake->enterRoom("r", 4, 2, {2});
    EXPECT_EQ(net.logic->countNoOfPlayers(), 4);
    EXPECT_EQ(net.logic->getCurrentRoomInfo().playerCount, 2);
    EXPECT_FALSE(net.logic->isPlayerInActive(1));
    EXPECT_TRUE(net.logic->isPlayerInActive(2));
    EXPECT_TRUE(net.logic->isPlayerInActive(3));
    net.logic->opStopAllowedJoinRoom();
    EXPECT_EQ(net.fake->calls, (std::vector<std::string>{"visible 0", "open 0"}));
    // The size is cut to eight bits: 258 - 256 = 2. A caller has to keep it within 0 to 255, or
    // the room gets a different size without any error.
    net.logic->setMaxPlayerOfCurrentRoom(258);
    EXPECT_EQ(net.logic->countNoOfPlayers(), 2);  // sent as a byte
    net.fake->roomList = {{"a", 4, 1, true}};
    EXPECT_TRUE(net.logic->isRoomExists());
    ASSERT_EQ(net.logic->listAllRoom().size(), 1u);
    EXPECT_EQ(net.logic->listAllRoom()[0].name, "a");
}

// The search steps upwards from `prvPlayerNr`, wraps to seat 1 and must give up after one round,
// since outside a room no seat is active and an unbounded loop would hang the frame.
TEST(NetworkLogicRoom, PreviousPlayerMovesToTheNextActiveSeatAndStopsAfterOneRound) {
    FakeNetwork net;
    net.logic->prvPlayerNr = 2;
    net.logic->setPreviousPlayer();  // outside a room every seat is inactive
    EXPECT_EQ(net.logic->prvPlayerNr, 2);

    // Seats 2 and 3 are inactive, so from 2 the search passes 3 and stops at 4.
    net.fake->enterRoom("r", 4, 4, {2, 3});
    net.logic->prvPlayerNr = 2;
    net.logic->setPreviousPlayer();
    EXPECT_EQ(net.logic->prvPlayerNr, 4);
    // Now just seat 2 is active: from 3 it goes to 4, wraps to 1 and ends at 2.
    net.fake->enterRoom("r", 4, 4, {1, 3, 4});
    net.logic->prvPlayerNr = 3;
    net.logic->setPreviousPlayer();
    EXPECT_EQ(net.logic->prvPlayerNr, 2);  // wraps past the room's max players
    net.logic->setPreviousPlayer();
    EXPECT_EQ(net.logic->prvPlayerNr, 2);  // an active one stays
}

// The two barriers treat a missing player differently. The start barrier waits for the flag of
// each seat up to the room's size, present or not, while the turn barrier skips seats that are
// empty or inactive, so a player who dropped out can't block the turn.
TEST(NetworkLogicBarriers, BarriersByPlayerStates) {
    struct Row {
        const char* name;
        int members;
        std::vector<int> inactive;
        bool startPassed;
        bool turnPassed;
    };
    // Max players 2, seat 1 true, seat 2 missing.
    const Row rows[] = {
        {"player 2 active", 2, {}, false, false},
        {"no player 2", 1, {}, false, true},
        {"player 2 inactive", 2, {2}, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeNetwork net;
        net.fake->enterRoom("r", 2, row.members, row.inactive);
        net.logic->setPlayerEventCompleted(1, true);
        net.logic->setPlayerEvent_nextPlayerCompleted(1, true);
        EXPECT_EQ(net.logic->checkAllPlayerEventCompleted(), row.startPassed);
        EXPECT_EQ(net.logic->checkAllPlayerEvent_nextPlayerCompleted(), row.turnPassed);
        // A value of another type is not true.
        net.fake->room.properties["P2_isPlayerEventCompleted"] = Value::ofInt(1);
        EXPECT_FALSE(net.logic->checkAllPlayerEventCompleted());
        // A true flag for seat 2 opens the start barrier in all three rows, even with no player 2
        // in the room: it looks at the stored flag and not at the member.
        net.fake->room.properties["P2_isPlayerEventCompleted"] = Value::ofBool(true);
        EXPECT_TRUE(net.logic->checkAllPlayerEventCompleted());
    }
    // With no room there is no seat to wait for, so both barriers pass. A true result is therefore
    // no proof that the game is still in a room.
    FakeNetwork none;
    EXPECT_TRUE(none.logic->checkAllPlayerEventCompleted());
    EXPECT_TRUE(none.logic->checkAllPlayerEvent_nextPlayerCompleted());
}

TEST(NetworkLogicProperties, SeatStatesRoundTripThroughTheRoomKeys) {
    FakeNetwork net;
    net.fake->enterRoom("r", 2, 2);
    // Index 0 is unused so that an index equals its seat number; four seats need five entries.
    std::vector<PlayerPlayInfo> list(5);
    for (int s = 1; s <= 4; ++s) {
        for (int t = 1; t <= 4; ++t) {
            // Values name their own place, such as 32 for seat 3, token 2, so mixed-up seats or
            // tokens would show. The tag of token 4 is negative to check that the sign survives.
            list[s].cookery_current[t] = s * 10 + t;
            list[s].cookery_tag[t] = t == 4 ? -5 : t;
        }
        list[s].isOneTimeGoOut = s % 2 == 1;
        list[s].isPlayerEnable = s <= 2;
        list[s].playerWinSequence = s == 3 ? 1 : 0;
        list[s].isCompleteGame = s == 3;
        list[s].playerLife = s;
        list[s].isLeaveGame = s == 4;
        list[s].isLifeFinish = s == 4;
    }
    net.logic->currentPlayerNr = 2;
    net.logic->prvPlayerNr = 1;
    net.logic->actCount = 41;
    net.logic->setPlayersPlayInformation(list);
    ASSERT_EQ(net.fake->roomWrites.size(), 1u);
    // Each seat has 4 positions, 4 tags and 7 single values, 15 in all, and 4 * 15 + 3 = 63. All
    // four seats are written although this room holds 2 players, and in one write, so a reader
    // never meets half of an update.
    EXPECT_EQ(net.fake->roomWrites[0].size(), 63u);  // 15 a seat, the two seat numbers, the act count
    EXPECT_EQ(readInt(net.fake->roomWrites[0], "P3_cookery_current_2"), 32);
    EXPECT_TRUE(readBool(net.fake->roomWrites[0], "P1_isOneTimeGoOut"));

    // Cleared because reading has a side effect: getPlayersPlayInformation() also sets these three
    // members from the room, and leftover values would hide a failure to do so.
    net.logic->currentPlayerNr = net.logic->prvPlayerNr = net.logic->actCount = 0;
    const std::vector<PlayerPlayInfo> back = net.logic->getPlayersPlayInformation();
    ASSERT_EQ(back.size(), 5u);
    EXPECT_EQ(net.logic->currentPlayerNr, 2);
    EXPECT_EQ(net.logic->prvPlayerNr, 1);
    EXPECT_EQ(net.logic->actCount, 41);
    for (int s = 1; s <= 4; ++s) {
        for (int t = 1; t <= 4; ++t) {
            EXPECT_EQ(back[s].cookery_current[t], list[s].cookery_current[t]);
            EXPECT_EQ(back[s].cookery_tag[t], list[s].cookery_tag[t]);
        }
        EXPECT_EQ(back[s].isOneTimeGoOut, list[s].isOneTimeGoOut);
        EXPECT_EQ(back[s].isPlayerEnable, list[s].isPlayerEnable);
        EXPECT_EQ(back[s].playerWinSequence, list[s].playerWinSequence);
        EXPECT_EQ(back[s].isCompleteGame, list[s].isCompleteGame);
        EXPECT_EQ(back[s].playerLife, list[s].playerLife);
        EXPECT_EQ(back[s].isLeaveGame, list[s].isLeaveGame);
        EXPECT_EQ(back[s].isLifeFinish, list[s].isLifeFinish);
    }

    FakeNetwork fresh;
    fresh.fake->enterRoom("r", 2, 1);
    // Starts at 3 to show that a missing key is read as 0 and overwrites the member; the old value
    // isn't kept. Reading before anything was published therefore resets whose turn it is.
    fresh.logic->currentPlayerNr = 3;
    const auto empty = fresh.logic->getPlayersPlayInformation();
    EXPECT_EQ(empty.size(), 5u);
    EXPECT_EQ(empty[2].playerLife, 0);
    EXPECT_EQ(fresh.logic->currentPlayerNr, 0);
    fresh.logic->setPlayersPlayInformation({PlayerPlayInfo()});
    EXPECT_EQ(fresh.fake->roomWrites.back().size(), 3u);  // no seat: the two seat numbers, the act count
}

TEST(NetworkLogicProperties, PlayerInformationPublishesThirteenKeysAndReadsBack) {
    FakeNetwork net;
    net.fake->enterRoom("r", 4, 2);
    PlayerInfo info;
    info.userId = "";
    info.playerName = "Ravi";
    info.photo = "iVBO";
    info.country = 12;
    info.coin = 900;
    info.SnakeComputerLose = 4;
    net.logic->setPlayerInformation(info);
    // The profile, then the photo in a write of its own.
    ASSERT_EQ(net.fake->playerWrites.size(), 2u);
    // The photo travels apart from the profile so that a refused photo can't take the name and
    // counters with it.
    EXPECT_EQ(net.fake->playerWrites[1].size(), 1u);
    EXPECT_EQ(readText(net.fake->playerWrites[1], "PlayerPhoto"), "iVBO");
    Properties written = net.fake->playerWrites[0];
    written.insert(net.fake->playerWrites[1].begin(), net.fake->playerWrites[1].end());
    EXPECT_EQ(written.size(), 13u);
    EXPECT_EQ(readText(written, "PlayerUserId"), "42");  // the service user id, not the record's
    EXPECT_TRUE(net.logic->playerInfoChanged);
    // Others learn of the new profile through this event. The sender gets no copy of its own
    // events, so its `playerInfoChanged` is set directly.
    ASSERT_EQ(net.fake->raised.size(), 1u);
    EXPECT_EQ(net.fake->raised[0].code, NL::EVENT_PLAYER_INFO);

    // The test plays the service's part here and puts the written keys on member 1. The list then
    // holds one entry for each of the 2 members, not for the 4 places in the room.
    net.fake->room.players[0].properties = written;
    const std::vector<PlayerInfo> list = net.logic->listAllPlayer();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].playerName, "Ravi");
    EXPECT_EQ(list[0].userId, "42");
    EXPECT_EQ(list[0].country, 12);
    EXPECT_EQ(list[0].coin, 900);
    EXPECT_EQ(list[0].SnakeComputerLose, 4);
    EXPECT_EQ(list[0].platform, "Android");
    EXPECT_FALSE(list[0].isRobot);
    // A member that has published nothing yet.
    EXPECT_EQ(list[1].playerNr, 2);
    EXPECT_EQ(list[1].platform, "Android");
    EXPECT_EQ(list[1].playerName, "");
    EXPECT_EQ(list[1].coin, 0);
}

// Six members in a room for 8, but seats run from 1 to 4, so members 5 and 6 are left out of the
// list.
TEST(NetworkLogicProperties, NumbersOutsideTheSeatsAreIgnoredAndLogged) {
    FakeNetwork net;
    net.fake->enterRoom("r", 8, 6);
    engine::LogCapture log;
    EXPECT_EQ(net.logic->listAllPlayer().size(), 4u);
    EXPECT_TRUE(log.contains("member number 5 is no seat"));
    PlayerInfo robot;
    robot.isRobot = true;
    for (int nr : {0, 5, 10, -1}) EXPECT_FALSE(net.logic->setPlayerRecord(nr, robot));
    EXPECT_TRUE(log.contains("player number 10 is no seat"));
    EXPECT_TRUE(net.logic->setPlayerRecord(4, robot));
    EXPECT_TRUE(net.logic->players[4].isRobot);
    // `players` has entries beyond the seats, so a wrong number could be stored without a crash.
    // Checking them shows that the refused calls wrote nothing.
    for (int nr : {0, 5, 6, 7, 8, 9}) EXPECT_FALSE(net.logic->players[nr].isRobot);
}

// ---- Events ---------------------------------------------------------------------------------------

EventContent table(std::initializer_list<std::pair<const int, Value>> entries) { return {EventTable(entries)}; }
Value I(int v) { return Value::ofInt(v); }

TEST(NetworkLogicEvents, SendersBuildTheirPayloads) {
    FakeNetwork net;
    net.fake->enterRoom("r", 4, 2);
    net.logic->playDice(1, 6);
    net.logic->moveCookery(2, 3);
    net.logic->updateLife(3, -1);
    net.logic->removePlayer(4);
    net.logic->startTimer(1);
    net.logic->startPlayArea();
    // The first two floats are sent under keys 1 and 2 and the third is dropped. With a single
    // float nothing is raised, just logged, which is why the eight calls here leave seven events.
    net.logic->sendEvent(1, std::vector<float>{1.5f, 2.5f, 9.0f});
    engine::LogCapture log;
    net.logic->sendEvent(1, std::vector<float>{1.5f});
    EXPECT_TRUE(log.contains("needs two values"));
    const auto& r = net.fake->raised;
    ASSERT_EQ(r.size(), 7u);
    EXPECT_EQ(r[0].code, 2);
    EXPECT_EQ(r[0].content, table({{0, I(1)}, {1, I(6)}}));
    EXPECT_EQ(r[1].content, table({{0, I(2)}, {1, I(3)}}));
    EXPECT_EQ(r[2].content, table({{0, I(3)}, {1, I(-1)}}));
    EXPECT_EQ(r[3].content, table({{0, I(4)}}));
    EXPECT_EQ(r[4].code, 6);
    EXPECT_EQ(r[5].code, 7);
    // No data still means a table, an empty one, and not content without any table.
    EXPECT_EQ(r[5].content, EventContent{EventTable()});
    EXPECT_EQ(r[6].content, table({{1, Value::ofFloat(1.5f)}, {2, Value::ofFloat(2.5f)}}));
    // The sender's own queues stay untouched.
    EXPECT_TRUE(net.logic->diceEvents.empty());
}

// Each row is one event from a peer with the queue sizes it should leave. Any value may arrive, so
// the rows sit on the edges: dice 1 to 6, seats and tokens 1 to 4, senders 1 to 4. Types count as
// well: a 4 sent as a float names no seat, and ints make no float pair.
TEST(NetworkLogicEvents, ReceivedCodesTable) {
    struct Row {
        const char* name;
        int sender;
        int code;
        EventContent content;
        size_t dice, moves, lives, removals, timers, floats;
        bool queued;
    };
    const Row rows[] = {
        {"dice", 2, 2, table({{0, I(2)}, {1, I(6)}}), 1, 0, 0, 0, 0, 0, true},
        {"dice 7", 2, 2, table({{0, I(2)}, {1, I(7)}}), 0, 0, 0, 0, 0, 0, false},
        {"dice 0", 2, 2, table({{0, I(2)}, {1, I(0)}}), 0, 0, 0, 0, 0, 0, false},
        {"dice without value", 2, 2, table({{0, I(2)}}), 0, 0, 0, 0, 0, 0, false},
        {"dice as text", 2, 2, table({{0, I(2)}, {1, Value::ofText("6")}}), 0, 0, 0, 0, 0, 0, false},
        {"seat 5", 2, 2, table({{0, I(5)}, {1, I(3)}}), 0, 0, 0, 0, 0, 0, false},
        {"seat 0", 2, 3, table({{0, I(0)}, {1, I(1)}}), 0, 0, 0, 0, 0, 0, false},
        {"token", 3, 3, table({{0, I(3)}, {1, I(4)}}), 0, 1, 0, 0, 0, 0, true},
        {"token 5", 3, 3, table({{0, I(3)}, {1, I(5)}}), 0, 0, 0, 0, 0, 0, false},
        {"lives -1", 1, 4, table({{0, I(1)}, {1, I(-1)}}), 0, 0, 1, 0, 0, 0, true},
        {"lives 6", 1, 4, table({{0, I(1)}, {1, I(6)}}), 0, 0, 0, 0, 0, 0, false},
        {"remove", 1, 5, table({{0, I(4)}}), 0, 0, 0, 1, 0, 0, true},
        {"remove as float", 1, 5, table({{0, Value::ofFloat(4)}}), 0, 0, 0, 0, 0, 0, false},
        {"timer", 1, 6, table({{0, I(1)}}), 0, 0, 0, 0, 1, 0, true},
        {"float pair", 3, 1, table({{1, Value::ofFloat(10)}, {2, Value::ofFloat(20)}}), 0, 0, 0, 0, 0, 1, true},
        {"float pair with ints", 3, 1, table({{1, I(10)}, {2, I(20)}}), 0, 0, 0, 0, 0, 0, false},
        {"no table", 2, 2, {}, 0, 0, 0, 0, 0, 0, false},
        {"sender 0", 0, 2, table({{0, I(1)}, {1, I(3)}}), 0, 0, 0, 0, 0, 0, false},
        {"sender 5", 5, 2, table({{0, I(1)}, {1, I(3)}}), 0, 0, 0, 0, 0, 0, false},
        {"code 10", 2, 10, table({{0, I(1)}, {1, I(3)}}), 0, 0, 0, 0, 0, 0, false},
        {"code 255", 2, 255, table({{0, I(1)}, {1, I(3)}}), 0, 0, 0, 0, 0, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeNetwork net;
        engine::LogCapture log;
        net.logic->customEventAction(row.sender, static_cast<unsigned char>(row.code), row.content);
        EXPECT_EQ(net.logic->diceEvents.size(), row.dice);
        EXPECT_EQ(net.logic->cookeryEvents.size(), row.moves);
        EXPECT_EQ(net.logic->lifeEvents.size(), row.lives);
        EXPECT_EQ(net.logic->removePlayerEvents.size(), row.removals);
        EXPECT_EQ(net.logic->startTimerEvents.size(), row.timers);
        EXPECT_EQ(net.logic->floatPairEvents.size(), row.floats);
        // The log text is asked for just with codes below 10. Codes 10 and 255 have to leave the
        // queues empty, but the test doesn't say whether they are logged.
        if (!row.queued && row.code < 10) {
            EXPECT_TRUE(log.contains("dropped"));
        }
    }
}

TEST(NetworkLogicEvents, EntriesCarryTheirSenderInOrder) {
    FakeNetwork net;
    net.logic->customEventAction(2, 2, table({{0, I(2)}, {1, I(5)}}));
    net.logic->customEventAction(3, 2, table({{0, I(3)}, {1, I(1)}}));
    // A float pair has no seat: keys 1 and 2 are the two values, the second one being `y`, and the
    // sender is kept beside them as a float.
    net.logic->customEventAction(4, 1, table({{1, Value::ofFloat(7)}, {2, Value::ofFloat(8)}}));
    ASSERT_EQ(net.logic->diceEvents.size(), 2u);
    EXPECT_EQ(net.logic->diceEvents[0].seat, 2);
    EXPECT_EQ(net.logic->diceEvents[0].value, 5);
    EXPECT_EQ(net.logic->diceEvents[0].sender, 2);
    EXPECT_EQ(net.logic->diceEvents[1].sender, 3);
    EXPECT_EQ(net.logic->floatPairEvents[0].sender, 4.0f);
    EXPECT_EQ(net.logic->floatPairEvents[0].y, 8.0f);
}

TEST(NetworkLogicEvents, FlagsQueuesCapAndRepeatedRemovals) {
    FakeNetwork net;
    net.logic->customEventAction(2, 0, {});
    net.logic->customEventAction(2, 7, {});
    EXPECT_TRUE(net.logic->playerInfoChanged);
    EXPECT_TRUE(net.logic->startPlayAreaReceived);

    // The logic remembers which seats were removed apart from the queue. Player 4 reports seat 3
    // again after the board emptied the queue, and the repeat is still ignored, so a removal isn't
    // handled twice when several devices report it.
    net.logic->customEventAction(2, 5, table({{0, I(3)}}));
    net.logic->removePlayerEvents.clear();  // drained by a board
    net.logic->customEventAction(4, 5, table({{0, I(3)}}));
    EXPECT_TRUE(net.logic->removePlayerEvents.empty());

    engine::LogCapture log;
    for (int i = 0; i < 300; ++i) net.logic->customEventAction(2, 2, table({{0, I(2)}, {1, I(1 + i % 6)}}));
    EXPECT_EQ(net.logic->diceEvents.size(), NL::kMaxQueuedEvents);
    // The last entry kept is number 255 counting from 0, and 255 % 6 = 3, so its value is 4. The
    // 44 events after it are dropped: boards have to drain the queues or they lose the newest
    // events, not the oldest.
    EXPECT_EQ(net.logic->diceEvents.back().value, 1 + 255 % 6);  // the oldest are kept, in order
    EXPECT_TRUE(log.contains("queue full"));

    // Joining a room starts from empty queues; the seat may be removed again in the new room.
    net.fake->enterRoom("next", 4, 2);
    net.listener().onJoinRandomRoomResult(2, {}, {}, 0, "");
    EXPECT_TRUE(net.logic->diceEvents.empty());
    EXPECT_FALSE(net.logic->playerInfoChanged);
    EXPECT_FALSE(net.logic->startPlayAreaReceived);
    net.logic->customEventAction(4, 5, table({{0, I(3)}}));
    EXPECT_EQ(net.logic->removePlayerEvents.size(), 1u);
}

TEST(NetworkLogicEvents, TestSceneTextsTravelOnTheirOwnCodes) {
    FakeNetwork net;
    // The sender is put in front of the two texts as text itself, hence "2", "2", "Player 2". Each
    // of the two codes fills its own queue.
    net.logic->customEventAction(2, NL::EVENT_TEXT_HELLO, table({{1, Value::ofText("2")}, {2, Value::ofText("Player 2")}}));
    net.logic->customEventAction(3, NL::EVENT_TEXT_REPLY, table({{1, Value::ofText("3")}, {2, Value::ofText("Player 3")}}));
    // One text of 65 characters is enough to have the whole event dropped, so the reply queue
    // still holds one entry.
    net.logic->customEventAction(3, NL::EVENT_TEXT_REPLY, table({{1, Value::ofText("3")}, {2, Value::ofText(std::string(65, 'x'))}}));
    ASSERT_EQ(net.logic->textTripleEvents1.size(), 1u);
    EXPECT_EQ(net.logic->textTripleEvents1[0], (std::array<std::string, 3>{"2", "2", "Player 2"}));
    ASSERT_EQ(net.logic->textTripleEvents2.size(), 1u);
    EXPECT_TRUE(net.logic->cookeryEvents.empty());
}

}  // namespace
