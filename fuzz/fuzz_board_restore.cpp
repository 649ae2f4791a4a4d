// A board published in a room, as any member may have written it, read back by a device that
// comes back: what the check lets through must be a board the match can go on from (the current
// seat plays, every turn lands on a seat that plays, the acting seat is a seat or none).
#include <cstdlib>
#include <cstring>
#include <vector>

#include "rules/PlayArea_MultiplayerRules.h"

namespace {

class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    int8_t small() { return at_ < size_ ? static_cast<int8_t>(data_[at_++]) : 0; }
    int32_t whole() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(small());
        int32_t out;
        std::memcpy(&out, &v, sizeof out);
        return out;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

}  // namespace

// Layout: current seat and authority seat (4 bytes each, big-endian), seats in the match (bits
// 1..4 of one byte), then per seat 1..4: four squares, four tags, flags (first six, playing,
// complete, out of lives), place, lives.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in(data, size);
    const int current = in.whole();
    const int previous = in.whole();
    const uint8_t seats = static_cast<uint8_t>(in.small());
    bool inMatch[online::kSeats + 1] = {};
    for (int s = 1; s <= online::kSeats; ++s) inMatch[s] = seats >> s & 1;
    std::vector<PlayerPlayInfo> records(online::kSeats + 1);
    for (int s = 1; s <= online::kSeats; ++s) {
        PlayerPlayInfo& r = records[s];
        for (int k = 1; k <= ludo::kTokens; ++k) r.cookery_current[k] = in.small();
        for (int k = 1; k <= ludo::kTokens; ++k) r.cookery_tag[k] = in.small();
        const uint8_t flags = static_cast<uint8_t>(in.small());
        r.isOneTimeGoOut = flags & 1;
        r.isPlayerEnable = flags & 2;
        r.isCompleteGame = flags & 4;
        r.isLifeFinish = flags & 8;
        r.playerWinSequence = in.small();
        r.playerLife = in.small();
    }
    if (!online::checkRestore(records, current, previous, inMatch, nullptr, nullptr)) return 0;

    // The board this device had: every seat of the match playing from its base.
    ludo::GameState state;
    state.colours = online::kSeats;
    for (int s = 1; s <= online::kSeats; ++s) {
        state.isPlayerEnable[s] = inMatch[s];
        state.TotalNoPlayer += inMatch[s];
    }
    bool copy[online::kSeats + 1] = {};
    bool removal[online::kSeats + 1] = {};
    for (int s = 1; s <= online::kSeats; ++s) {
        removal[s] = inMatch[s] && records[s].cookery_tag[1] == ludo::kRemovedTag;
        copy[s] = inMatch[s] && !removal[s];
    }
    online::applyRestore(state, records, current, copy);
    for (int s = 1; s <= online::kSeats; ++s)
        if (removal[s]) ludo::removeColour(state, s);

    if (previous < 0 || previous > online::kSeats) std::abort();
    int playing = 0;
    for (int s = 1; s <= online::kSeats; ++s) playing += state.isPlayerEnable[s];
    if (playing < 2) return 0;  // the match is over: the board shows its result
    if (!state.isPlayerEnable[state.currentPlayer]) std::abort();
    for (int turn = 0; turn < 8; ++turn) {
        ludo::passTurn(state);
        if (state.currentPlayer < 1 || state.currentPlayer > online::kSeats || !state.isPlayerEnable[state.currentPlayer]) std::abort();
    }
    return 0;
}
