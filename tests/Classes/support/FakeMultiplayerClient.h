// A multiplayer client that does what a test says, for what a real server cannot be made to do on
// cue: a forged event, a result at an exact frame, an empty region list. It records every request
// and lets the test call the listener back.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "online/NetworkLogic.h"
#include "platform/multiplayer/Client.h"

namespace testsupport {

// Requests are recorded and nothing more: connecting or joining neither calls the listener nor
// changes `inRoom`. The test plays the server itself, setting the state by hand or through
// `enterRoom` and then calling `listener`.
class FakeMultiplayerClient : public platform::multiplayer::Client {
public:
    explicit FakeMultiplayerClient(platform::multiplayer::Listener& l) : listener(l) {}

    // Held by reference, so the listener must outlive this client.
    platform::multiplayer::Listener& listener;
    // One text per request, in call order, with its main argument. Events and property writes are
    // not in here; they have lists of their own.
    std::vector<std::string> calls;
    // Seen through `getCurrentRoom` only while `inRoom` is true.
    platform::multiplayer::Room room;
    std::vector<platform::multiplayer::RoomSummary> roomList;
    bool inRoom = false;
    bool inLobby = false;
    int services = 0;
    struct Raised {
        uint8_t code;
        platform::multiplayer::EventContent content;
    };
    // Holds each attempt to raise an event, including those refused for being outside a room.
    std::vector<Raised> raised;
    std::vector<std::string> onceKeys;
    std::vector<platform::multiplayer::Properties> roomWrites, playerWrites;
    // Options and name of the latest request that could create a room; plain and random joins
    // leave them as they were.
    platform::multiplayer::RoomOptions lastOptions;
    std::string lastRoomName;

    bool connect(const std::string& userId, const std::string& userName) override {
        calls.push_back("connect " + userId + " " + userName);
        return true;
    }
    void selectRegion(const std::string& region) override { calls.push_back("selectRegion " + region); }
    void disconnect() override { calls.push_back("disconnect"); }
    bool opCreateRoom(const std::string& name, const platform::multiplayer::RoomOptions& o) override {
        calls.push_back("create " + name);
        lastRoomName = name;
        lastOptions = o;
        return true;
    }
    bool opJoinOrCreateRoom(const std::string& name, const platform::multiplayer::RoomOptions& o) override {
        calls.push_back("joinOrCreate " + name);
        lastRoomName = name;
        lastOptions = o;
        return true;
    }
    bool opJoinRoom(const std::string& name, bool rejoin) override {
        calls.push_back(std::string(rejoin ? "rejoin " : "join ") + name);
        return true;
    }
    bool opJoinRandomRoom(int maxPlayers) override {
        calls.push_back("random " + std::to_string(maxPlayers));
        return true;
    }
    bool opJoinRandomOrCreateRoom(const std::string& name, const platform::multiplayer::RoomOptions& o) override {
        // Logs the player limit in place of the name; the name is found in `lastRoomName`.
        calls.push_back("randomOrCreate " + std::to_string(o.maxPlayers));
        lastRoomName = name;
        lastOptions = o;
        return true;
    }
    bool opLeaveRoom(bool willComeBack) override {
        calls.push_back(willComeBack ? "leave keep" : "leave");
        // Succeeds only inside a room, but does not leave it: a test that wants the player out
        // clears `inRoom` itself.
        return inRoom;
    }
    bool opLeaveLobby() override {
        calls.push_back("leaveLobby");
        return true;
    }
    bool opRaiseEvent(uint8_t code, const platform::multiplayer::EventContent& content) override {
        // Recorded before the answer is given, so an event raised outside a room appears in the
        // list although the caller gets false.
        raised.push_back({code, content});
        return inRoom;
    }
    // Adds to both lists, as it passes the event on to `opRaiseEvent`. Repeated keys are not
    // filtered: the same key twice leaves two keys and two events.
    bool opRaiseEventOnce(uint8_t code, const platform::multiplayer::EventContent& content, const std::string& key) override {
        onceKeys.push_back(key);
        return opRaiseEvent(code, content);
    }
    // Refuses every time and leaves no entry in `calls`.
    bool reconnectAndRejoin() override { return false; }
    void service() override { ++services; }

    // Outside a room the caller gets a permanently empty room, so the returned reference is valid
    // either way.
    const platform::multiplayer::Room& getCurrentRoom() const override { return inRoom ? room : empty_; }
    void addRoomProperties(const platform::multiplayer::Properties& p) override {
        roomWrites.push_back(p);
        // Merges key by key: named properties are replaced and the others stay, while `roomWrites`
        // keeps each write separate.
        for (const auto& [k, v] : p) room.properties[k] = v;
    }
    // Recorded only; the players in `room` do not change.
    void addLocalPlayerProperties(const platform::multiplayer::Properties& p) override { playerWrites.push_back(p); }
    void setRoomMaxPlayers(int n) override {
        calls.push_back("max " + std::to_string(n));
        room.maxPlayers = n;
    }
    // Visibility and openness are only logged, unlike the player limit above, which also changes
    // `room`.
    void setRoomVisible(bool v) override { calls.push_back(std::string("visible ") + (v ? "1" : "0")); }
    void setRoomOpen(bool v) override { calls.push_back(std::string("open ") + (v ? "1" : "0")); }
    std::vector<platform::multiplayer::RoomSummary> getRoomList() const override { return roomList; }
    std::string getUserId() const override { return "42"; }
    // Members made by `enterRoom` count from 1, so 0 matches none of them.
    int getLocalPlayerNr() const override { return 0; }
    bool getIsInRoom() const override { return inRoom; }
    bool getIsInLobby() const override { return inLobby; }
    bool getIsInGameRoom() const override { return inRoom; }
    // Stays Connected whatever was requested, even after a disconnect.
    platform::multiplayer::ClientState getState() const override { return platform::multiplayer::ClientState::Connected; }

    // A room with members 1..n (active unless listed in `inactive`).
    void enterRoom(const std::string& name, int maxPlayers, int members, std::vector<int> inactive = {}) {
        // Starts from a blank room, so properties and players of an earlier one are gone. The
        // listener is not told; the test does that when it wants to.
        inRoom = true;
        room = platform::multiplayer::Room();
        room.name = name;
        room.maxPlayers = maxPlayers;
        for (int nr = 1; nr <= members; ++nr) {
            platform::multiplayer::Player p;
            p.number = nr;
            p.name = "Android";
            // Once a match is found the flag stays set for the rest of the list: with three
            // members and {2}, only member 2 is inactive.
            for (int i : inactive) p.inactive = p.inactive || i == nr;
            room.players.push_back(p);
        }
    }

private:
    platform::multiplayer::Room empty_;
};

// A NetworkLogic on a fake client; `fake` is owned by the logic.
struct FakeNetwork {
    // Set when the logic calls the factory, and valid only as long as `logic` lives.
    FakeMultiplayerClient* fake = nullptr;
    std::unique_ptr<NetworkLogic> logic;

    // The factory captures this object's address, so a `FakeNetwork` should stay where it was
    // built.
    FakeNetwork() {
        logic = std::make_unique<NetworkLogic>(
            [this](platform::multiplayer::Listener& l) {
                auto client = std::make_unique<FakeMultiplayerClient>(l);
                // The plain pointer is taken before ownership passes to the caller with the
                // return.
                fake = client.get();
                return client;
            },
            "42");
    }
    // Lets a test send events as the server would; the factory must have run first, or `fake` is
    // still null.
    platform::multiplayer::Listener& listener() { return fake->listener; }
};

}  // namespace testsupport
