// Player and room properties: the published profiles, the board state of every seat and the two
// barriers with which the devices of a room wait for each other.
#include <cstdio>

#include "online/NetworkLogic.h"
#include "engine/base/Log.h"

using namespace platform::multiplayer;

namespace {

// Builds a property name, for example "P2_playerLife" for seat 2. snprintf cuts at 63 characters
// without failing, and two names cut to the same text would share one property, so patterns must
// stay well below that.
std::string key(const char* format, int a) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, a);
    return buf;
}

// Seat first, then token: seat 2 and token 3 give "P2_cookery_current_3". Writers and readers must
// use the same pattern and order.
std::string key(const char* format, int a, int b) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, a, b);
    return buf;
}

// Seats count from 1, so 0 is no seat, and arrays indexed by seat keep an unused entry 0.
bool isSeat(int nr) { return nr >= 1 && nr <= NetworkLogic::kMaxSeats; }

}  // namespace

// Outside a room the result is a default RoomInfo, so the caller must not take it for a real room.
RoomInfo NetworkLogic::getCurrentRoomInfo() const {
    RoomInfo info;
    if (!client_->getIsInRoom()) return info;
    const Room& room = client_->getCurrentRoom();
    info.name = room.name;
    // The mask keeps the low byte, so the number lies in 0..255 whatever the sign of the stored
    // type.
    info.maxPlayers = room.maxPlayers & 0xff;
    info.playerCount = room.playerCount() & 0xff;
    info.isOpen = room.open;
    return info;
}

// One entry per room in the client's list, in the same order; an empty list gives an empty result.
std::vector<RoomInfo> NetworkLogic::listAllRoom() const {
    std::vector<RoomInfo> out;
    // The braces below fill RoomInfo by position: name, maxPlayers, playerCount, isOpen.
    // Reordering its fields could swap the two counts without a compile error.
    for (const RoomSummary& summary : client_->getRoomList())
        out.push_back({summary.name, summary.maxPlayers & 0xff, summary.playerCount & 0xff, summary.open});
    return out;
}

// Builds the list from the properties that setPlayerInformation publishes on each device. Members
// without a seat are skipped, so a position in the result is not a seat number; use playerNr for
// that.
std::vector<PlayerInfo> NetworkLogic::listAllPlayer() const {
    std::vector<PlayerInfo> out;
    if (!client_->getIsInRoom()) return out;
    const std::vector<Player> members = client_->getCurrentRoom().players;  // a copy: reads only
    for (const Player& member : members) {
        // The scenes index their 10-entry tables by this number; only seats are handed out.
        if (!isSeat(member.number)) {
            engine::log("NetworkLogic: member number %d is no seat; not listed", member.number);
            continue;
        }
        // Refers into the local copy of the members, which outlives the loop.
        const Properties& p = member.properties;
        PlayerInfo info;
        info.isRobot = false;
        info.platform = member.name;
        info.playerNr = member.number;
        info.userId = readText(p, "PlayerUserId");
        info.playerName = readText(p, "PlayerName");
        info.photo = readText(p, "PlayerPhoto");
        info.country = readInt(p, "country");
        info.coin = readInt(p, "Coin");
        info.LodoComputerWin = readInt(p, "LodoComputerWin");
        info.LodoComputerLose = readInt(p, "LodoComputerLose");
        info.LodoMultiplayerWin = readInt(p, "LodoMultiplayerWin");
        info.LodoMultiplayerLose = readInt(p, "LodoMultiplayerLose");
        info.SnakeComputerWin = readInt(p, "SnakeComputerWin");
        info.SnakeComputerLose = readInt(p, "SnakeComputerLose");
        info.SnakeMultiplayerWin = readInt(p, "SnakeMultiplayerWin");
        info.SnakeMultiplayerLose = readInt(p, "SnakeMultiplayerLose");
        out.push_back(std::move(info));
    }
    return out;
}

// The profile comes by value because the photo may be emptied below; the caller's record keeps it.
// The id published is this object's own userId_, not the one in the record.
void NetworkLogic::setPlayerInformation(PlayerInfo info) {
    Properties props;
    props["PlayerUserId"] = Value::ofText(userId_);
    props["PlayerName"] = Value::ofText(info.playerName);
    props["country"] = Value::ofInt(info.country);
    props["Coin"] = Value::ofInt(info.coin);
    props["LodoComputerWin"] = Value::ofInt(info.LodoComputerWin);
    props["LodoComputerLose"] = Value::ofInt(info.LodoComputerLose);
    props["LodoMultiplayerWin"] = Value::ofInt(info.LodoMultiplayerWin);
    props["LodoMultiplayerLose"] = Value::ofInt(info.LodoMultiplayerLose);
    props["SnakeComputerWin"] = Value::ofInt(info.SnakeComputerWin);
    props["SnakeComputerLose"] = Value::ofInt(info.SnakeComputerLose);
    props["SnakeMultiplayerWin"] = Value::ofInt(info.SnakeMultiplayerWin);
    props["SnakeMultiplayerLose"] = Value::ofInt(info.SnakeMultiplayerLose);
    client_->addLocalPlayerProperties(props);
    // The photo goes in a write of its own, so a photo the service refuses never takes the name
    // and the counters with it; one too large for the service is not sent at all.
    if (info.photo.size() > kMaxPublishedPhotoChars) {
        engine::log("NetworkLogic: profile photo of %zu bytes is over %zu; published without it", info.photo.size(),
                    kMaxPublishedPhotoChars);
        info.photo.clear();
    }
    // Runs even when the photo was emptied above, so the key then holds an empty text instead of a
    // photo published earlier.
    client_->addLocalPlayerProperties({{"PlayerPhoto", Value::ofText(info.photo)}});
    // The same flag that a peer's EVENT_PLAYER_INFO sets, so this device notices its own change in
    // the same way.
    playerInfoChanged = true;
    // Comes after both property writes, so peers are not told to look before the new values have
    // been handed to the client.
    raise(EVENT_PLAYER_INFO, {});
}

// The seat test guards the index into players. On false no record has changed.
bool NetworkLogic::setPlayerRecord(int nr, const PlayerInfo& info) {
    if (!isSeat(nr)) {
        engine::log("NetworkLogic: player number %d is no seat 1..%d; record ignored", nr, kMaxSeats);
        return false;
    }
    players[nr] = info;
    return true;
}

// Entry 0 of the list is a filler, so a list of 5 writes seats 1 to 4, and an empty list writes
// just the three counters at the end.
void NetworkLogic::setPlayersPlayInformation(const std::vector<PlayerPlayInfo>& list) {
    Properties props;
    for (size_t i = 1; i < list.size(); ++i) {
        const int s = static_cast<int>(i);
        const PlayerPlayInfo& seat = list[i];
        // Tokens count from 1 like seats, so both arrays need an index 4.
        for (int t = 1; t <= 4; ++t) {
            props[key("P%d_cookery_current_%d", s, t)] = Value::ofInt(seat.cookery_current[t]);
            props[key("P%d_cookery_tag_%d", s, t)] = Value::ofInt(seat.cookery_tag[t]);
        }
        props[key("P%d_isOneTimeGoOut", s)] = Value::ofBool(seat.isOneTimeGoOut);
        props[key("P%d_isPlayerEnable", s)] = Value::ofBool(seat.isPlayerEnable);
        props[key("P%d_isCompleteGame", s)] = Value::ofBool(seat.isCompleteGame);
        props[key("P%d_playerWinSequence", s)] = Value::ofInt(seat.playerWinSequence);
        props[key("P%d_playerLife", s)] = Value::ofInt(seat.playerLife);
        props[key("P%d_isLeaveGame", s)] = Value::ofBool(seat.isLeaveGame);
        props[key("P%d_isLifeFinish", s)] = Value::ofBool(seat.isLifeFinish);
    }
    // The turn and the act number come from this object and not from the list, so the caller sets
    // them first, as publishBoard does. They go out in the same write as the seats they belong to.
    props["currentPlayerNr"] = Value::ofInt(currentPlayerNr);
    props["prvPlayerNr"] = Value::ofInt(prvPlayerNr);
    props["actCount"] = Value::ofInt(actCount);
    client_->addRoomProperties(props);
}

// Writes three properties of one seat under the names setPlayersPlayInformation uses, without
// sending token positions or turn numbers. A number that is no seat is ignored.
void NetworkLogic::setSeatStanding(int seat, int lives, bool livesOut, bool playing) {
    if (!isSeat(seat)) return;
    client_->addRoomProperties({{key("P%d_playerLife", seat), Value::ofInt(lives)},
                                {key("P%d_isLifeFinish", seat), Value::ofBool(livesOut)},
                                {key("P%d_isPlayerEnable", seat), Value::ofBool(playing)}});
}

// Not a plain read: it also overwrites currentPlayerNr, prvPlayerNr and actCount with the room's
// values. The result has five entries, and outside a room they are read from an empty property
// set.
std::vector<PlayerPlayInfo> NetworkLogic::getPlayersPlayInformation() {
    // A copy, so the values below come from one state of the room.
    const Properties props = client_->getIsInRoom() ? client_->getCurrentRoom().properties : Properties();
    currentPlayerNr = readInt(props, "currentPlayerNr");
    prvPlayerNr = readInt(props, "prvPlayerNr");
    actCount = readInt(props, "actCount");
    // The filler for entry 0; with it, out[s] is seat s.
    std::vector<PlayerPlayInfo> out(1);
    for (int s = 1; s <= 4; ++s) {
        PlayerPlayInfo seat;
        for (int t = 1; t <= 4; ++t) {
            seat.cookery_current[t] = readInt(props, key("P%d_cookery_current_%d", s, t));
            seat.cookery_tag[t] = readInt(props, key("P%d_cookery_tag_%d", s, t));
        }
        seat.isOneTimeGoOut = readBool(props, key("P%d_isOneTimeGoOut", s));
        seat.isPlayerEnable = readBool(props, key("P%d_isPlayerEnable", s));
        seat.isCompleteGame = readBool(props, key("P%d_isCompleteGame", s));
        seat.playerWinSequence = readInt(props, key("P%d_playerWinSequence", s));
        seat.playerLife = readInt(props, key("P%d_playerLife", s));
        seat.isLeaveGame = readBool(props, key("P%d_isLeaveGame", s));
        seat.isLifeFinish = readBool(props, key("P%d_isLifeFinish", s));
        out.push_back(seat);
    }
    return out;
}

// The seat's flag for the start barrier. A device may also set it for a seat whose player is
// inactive, as startPlayArea_Multiplayer does.
void NetworkLogic::setPlayerEventCompleted(int seat, bool done) {
    client_->addRoomProperties({{key("P%d_isPlayerEventCompleted", seat), Value::ofBool(done)}});
}

// The seat's flag for the turn barrier, kept under a name of its own so that the two barriers do
// not mix.
void NetworkLogic::setPlayerEvent_nextPlayerCompleted(int seat, bool done) {
    client_->addRoomProperties({{key("P%d_isPlayerEvent_nextPlayerCompleted", seat), Value::ofBool(done)}});
}

// True once each seat of the room has its start flag. Outside a room it is true as well, so a
// caller who must not go on while disconnected has to test for the room itself, as update does.
bool NetworkLogic::checkAllPlayerEventCompleted() const {
    if (!client_->getIsInRoom()) return true;
    const Room& room = client_->getCurrentRoom();
    // The room's size, not the number of members present: in a room for 4, three flags are not
    // enough. An empty seat therefore needs its flag set by someone else.
    const int seats = room.maxPlayers & 0xff;
    for (int seat = 1; seat <= seats; ++seat)
        if (!readBool(room.properties, key("P%d_isPlayerEventCompleted", seat))) return false;
    return true;
}

// More lenient than the start barrier: a missing flag holds it only while that seat's player is
// present and active. In a room of 4 with flags from 1, 2 and 4, it stays closed while player 3 is
// active and opens when 3 goes inactive or leaves.
bool NetworkLogic::checkAllPlayerEvent_nextPlayerCompleted() const {
    if (!client_->getIsInRoom()) return true;
    const Room& room = client_->getCurrentRoom();
    const int seats = room.maxPlayers & 0xff;
    for (int seat = 1; seat <= seats; ++seat) {
        if (readBool(room.properties, key("P%d_isPlayerEvent_nextPlayerCompleted", seat))) continue;
        // Null when no member has this number, and such a seat does not hold the barrier.
        const Player* member = room.playerByNumber(seat);
        if (member && !member->inactive) return false;
    }
    return true;
}

// Reads the room's act number without touching the actCount member, unlike
// getPlayersPlayInformation, so it can be compared with the board's own count. Outside a room it
// is 0.
int NetworkLogic::publishedActCount() const {
    if (!client_->getIsInRoom()) return 0;
    return readInt(client_->getCurrentRoom().properties, "actCount");
}
