// The game's events: one sender per event, and the receive side that checks what a peer sent
// before it reaches a queue, since a board acts on every entry it drains.
#include <cmath>

#include "online/NetworkLogic.h"
#include "engine/base/Log.h"

using namespace platform::multiplayer;

namespace {

// Both ends count as inside: intIn accepts low and high themselves, so {1, 6} takes 1 and 6 and
// refuses 0 and 7.
struct Range {
    int low;
    int high;
};

// What each board event may carry: key 0 is a seat, key 1 (when used) the code's value.
struct BoardEventRule {
    // Compared with the code that arrived; the first matching row decides how the event is
    // checked.
    int code;
    // Used in log lines and as the queue's name when push has to drop an entry.
    const char* name;
    // When false, key 1 is not looked at and the entry keeps the value 0.
    bool hasValue;
    // Read only when hasValue is true; the {0, 0} of the other rows is a filler.
    Range value;
};

// A code needs a row here and a case in the switch of customEventAction. Without the row the loop
// ends without a match and the event vanishes unlogged; without the case it passes the checks but
// reaches no queue.
const BoardEventRule kBoardEvents[] = {
    {NetworkLogic::EVENT_PLAY_DICE, "dice", true, {1, 6}},
    {NetworkLogic::EVENT_MOVE_COOKERY, "move", true, {1, 4}},
    {NetworkLogic::EVENT_UPDATE_LIFE, "life", true, {-1, 5}},
    {NetworkLogic::EVENT_REMOVE_PLAYER, "remove", false, {0, 0}},
    {NetworkLogic::EVENT_START_TIMER, "timer", false, {0, 0}},
};

// Counted in bytes, since it is compared with std::string::size(): 64 bytes pass, 65 do not, and a
// UTF-8 letter may take several.
constexpr size_t kMaxLabelText = 64;
constexpr int kMaxActs = 1000000;  // far beyond any match

// False for a missing key, another type or a number outside the range. The number is written to
// out before the range test, so after false the caller must throw the entry away: with {1, 6} a 9
// returns false and still leaves 9 in out.
bool intIn(const EventTable& table, int k, Range range, int& out) {
    const auto it = table.find(k);
    if (it == table.end() || it->second.type() != Value::Type::Int) return false;
    out = it->second.asInt();
    return out >= range.low && out <= range.high;
}

// Refuses NaN and infinity as well as a missing key or a value of another type; an Int is not
// converted. Like intIn it may have written out before it returns false.
bool finiteFloat(const EventTable& table, int k, float& out) {
    const auto it = table.find(k);
    if (it == table.end() || it->second.type() != Value::Type::Float) return false;
    out = it->second.asFloat();
    return std::isfinite(out);
}

// The same pattern for text. An empty text passes, because there is only an upper limit.
bool shortText(const EventTable& table, int k, std::string& out) {
    const auto it = table.find(k);
    if (it == table.end() || it->second.type() != Value::Type::Text) return false;
    out = it->second.asText();
    return out.size() <= kMaxLabelText;
}

}  // namespace

// Common exit of the senders. An empty onceKey makes a plain event; any other key goes to the
// client with the event, through the call that raises once per key. The client's answer is logged
// when false and handed back; nothing is retried here.
bool NetworkLogic::raise(uint8_t code, const EventTable& table, const std::string& onceKey) {
    const bool raised = onceKey.empty() ? client_->opRaiseEvent(code, EventContent{table})
                                        : client_->opRaiseEventOnce(code, EventContent{table}, onceKey);
    if (!raised) logLine(2, "event %d not raised", code);
    return raised;
}

// Puts the first two numbers under keys 1 and 2, where the float pair branch of customEventAction
// looks for them. Further values are ignored.
void NetworkLogic::sendEvent(unsigned char code, const std::vector<float>& values) {
    if (values.size() < 2) {
        engine::log("NetworkLogic: sendEvent(%d) needs two values, got %zu; nothing raised", code, values.size());
        return;
    }
    raise(code, {{1, Value::ofFloat(values[0])}, {2, Value::ofFloat(values[1])}});
}

void NetworkLogic::sendEvent(unsigned char code, const EventTable& table) { raise(code, table); }

// A positive act makes a numbered roll: act and kind travel under keys 2 and 3, and act 7 is
// raised under the key "act:7". With act 0 or less just seat and dice go out, and the receiver
// leaves act and kind at their initial values.
bool NetworkLogic::playDice(int seat, int dice, int act, int kind) {
    if (act <= 0) return raise(EVENT_PLAY_DICE, {{0, Value::ofInt(seat)}, {1, Value::ofInt(dice)}});
    return raise(EVENT_PLAY_DICE,
                 {{0, Value::ofInt(seat)}, {1, Value::ofInt(dice)}, {2, Value::ofInt(act)}, {3, Value::ofInt(kind)}},
                 "act:" + std::to_string(act));
}

// Built like playDice, with the token under key 1. Act 7 gives the key "move:7", which cannot
// collide with the "act:7" of its roll.
bool NetworkLogic::moveCookery(int seat, int token, int act, int kind) {
    if (act <= 0) return raise(EVENT_MOVE_COOKERY, {{0, Value::ofInt(seat)}, {1, Value::ofInt(token)}});
    // The move belongs to the dice of the same act: its own key, so a dice and its move both go.
    return raise(EVENT_MOVE_COOKERY,
                 {{0, Value::ofInt(seat)}, {1, Value::ofInt(token)}, {2, Value::ofInt(act)}, {3, Value::ofInt(kind)}},
                 "move:" + std::to_string(act));
}

// Receivers take lives from -1 to 5; a number outside that range leaves here but is dropped there.
void NetworkLogic::updateLife(int seat, int lives) {
    raise(EVENT_UPDATE_LIFE, {{0, Value::ofInt(seat)}, {1, Value::ofInt(lives)}});
}

void NetworkLogic::removePlayer(int seat) { raise(EVENT_REMOVE_PLAYER, {{0, Value::ofInt(seat)}}); }
void NetworkLogic::startTimer(int seat) { raise(EVENT_START_TIMER, {{0, Value::ofInt(seat)}}); }
// An empty table is enough, because the receiver handles this code before it looks at the content.
void NetworkLogic::startPlayArea() { raise(EVENT_START_PLAY_AREA, {}); }

// Bounds the queue: at kMaxQueuedEvents the newcomer is dropped and the older entries keep their
// order, so a board that has stopped draining cannot make it grow without end.
template <typename Queue, typename Entry>
void NetworkLogic::push(Queue& queue, Entry entry, const char* name) {
    if (queue.size() >= kMaxQueuedEvents) {
        engine::log("NetworkLogic: %s queue full (%zu entries); event dropped", name, queue.size());
        return;
    }
    queue.push_back(std::move(entry));
}

// The order of the tests matters: flag events first, as they need neither seat nor table, then the
// code, the sender and the table, and last the fields of the one event. An entry is built locally
// and queued only when complete, so a refused event leaves no half-filled entry behind.
void NetworkLogic::customEventAction(int sender, unsigned char code, const EventContent& content) {
    // Just a flag: several such events before it is cleared count as one.
    if (code == EVENT_PLAYER_INFO) {
        playerInfoChanged = true;
        return;
    }
    if (code == EVENT_START_PLAY_AREA) {
        startPlayAreaReceived = true;
        return;
    }
    // Higher codes are left alone without a log line. A new event numbered above this bound would
    // end here, even with a row in kBoardEvents.
    if (code > EVENT_TEXT_REPLY) return;
    if (sender < 1 || sender > kMaxSeats) {
        engine::log("NetworkLogic: event %d from player %d, who holds no seat; dropped", code, sender);
        return;
    }
    // front() on an empty vector is undefined, so this test has to come before the table is taken.
    if (content.empty()) {
        engine::log("NetworkLogic: event %d from player %d without a table; dropped", code, sender);
        return;
    }
    const EventTable& table = content.front();

    if (code == EVENT_FLOAT_PAIR) {
        // The sender travels as a float beside the two numbers; seat numbers are small enough to
        // be exact.
        FloatPairEvent entry{static_cast<float>(sender), 0, 0};
        if (!finiteFloat(table, 1, entry.x) || !finiteFloat(table, 2, entry.y)) {
            engine::log("NetworkLogic: event 1 from player %d without two numbers; dropped", sender);
            return;
        }
        push(floatPairEvents, entry, "float pair");
        return;
    }
    if (code == EVENT_TEXT_HELLO || code == EVENT_TEXT_REPLY) {
        // The first text is the sender in decimal, so player 3 becomes "3"; the two received texts
        // follow.
        std::array<std::string, 3> entry{std::to_string(sender), "", ""};
        if (!shortText(table, 1, entry[1]) || !shortText(table, 2, entry[2])) {
            engine::log("NetworkLogic: event %d from player %d without two short texts; dropped", code, sender);
            return;
        }
        push(code == EVENT_TEXT_HELLO ? textTripleEvents1 : textTripleEvents2, entry, "text");
        return;
    }
    for (const BoardEventRule& rule : kBoardEvents) {
        if (rule.code != code) continue;
        NetEvent entry{0, 0, sender};
        // Keys 2 and 3 may be missing, but once present they must be valid, or the whole event
        // goes. {0: 2, 1: 6} passes as a roll of 6 for seat 2; the same table with key 2 set to 0
        // fails, since acts start at 1.
        const bool ok = intIn(table, 0, {1, kMaxSeats}, entry.seat) &&
                        (!rule.hasValue || intIn(table, 1, rule.value, entry.value)) &&
                        (!table.count(2) || intIn(table, 2, {1, kMaxActs}, entry.act)) &&
                        (!table.count(3) || intIn(table, 3, {ROLL_TAPPED, ROLL_LIVES_OUT}, entry.kind));
        if (!ok) {
            engine::log("NetworkLogic: %s event from player %d out of range; dropped", rule.name, sender);
            return;
        }
        switch (code) {
            case EVENT_PLAY_DICE: push(diceEvents, entry, rule.name); break;
            case EVENT_MOVE_COOKERY: push(cookeryEvents, entry, rule.name); break;
            case EVENT_UPDATE_LIFE: push(lifeEvents, entry, rule.name); break;
            case EVENT_REMOVE_PLAYER: {
                // A seat goes once per room: a second removal of the same seat changes nothing.
                if (seatRemoved_[entry.seat]) return;
                // Stays set until clearReceivedEvents. The index is within bounds because intIn
                // has already held the seat to 1..kMaxSeats.
                seatRemoved_[entry.seat] = true;
                push(removePlayerEvents, entry, rule.name);
                break;
            }
            case EVENT_START_TIMER: push(startTimerEvents, entry, rule.name); break;
            default: break;
        }
        return;
    }
}

// Throws away unread entries too, so it belongs before a board's first drain; the online board
// calls it in init. It also forgets the removed seats, without which a removal in the next match
// would be taken for a repeat.
void NetworkLogic::clearReceivedEvents() {
    playerInfoChanged = false;
    startPlayAreaReceived = false;
    diceEvents.clear();
    cookeryEvents.clear();
    lifeEvents.clear();
    removePlayerEvents.clear();
    startTimerEvents.clear();
    floatPairEvents.clear();
    textPairEvents.clear();
    textTripleEvents1.clear();
    textTripleEvents2.clear();
    // The reference is needed: a plain bool would clear a copy and leave the array as it was.
    for (bool& removed : seatRemoved_) removed = false;
    actsRefused = 0;
}
