/*
 * Judges what a board may accept from its peers and works out seat colours, prizes and automatic
 * token choices. The check functions read a snapshot of board facts and return a verdict without
 * changing anything, so the caller carries out the act and keeps the snapshot current. Dice and
 * move checks share one act counter and one charge rule, which ties a move to the dice applied
 * just before it. A board read back from the room goes through checkRestore first, since
 * applyRestore copies records without validating them.
 */
#include "rules/PlayArea_MultiplayerRules.h"

#include "rules/ComputerPlayer.h"

namespace online {

namespace {
// Guards every array of kSeats + 1 entries indexed by a received seat; slot 0 is unused, so 0 is
// refused too.
bool isSeat(int s) { return s >= 1 && s <= kSeats; }

// Any person's device may act: the room has already kept one act per number.
bool senderMayAct(const EventCheck& board, int sender) {
    // The local seat passes even when it is not marked as a member.
    return isSeat(sender) && (board.seatIsMember[sender] || sender == board.localSeat);
}
}  // namespace

SeatColours seatColours(int c, int n) {
    SeatColours out;
    if (!isSeat(c) || !isSeat(n)) return out;
    // Adding 4 before the second remainder keeps the result in 0..3 when c is below n. Colour 3
    // for seat 2 gives shift 1: seats 1..4 get colours 2, 3, 4, 1 and corners 4, 1, 2, 3, and the
    // picture turns by -90.
    const int shift = ((c - n) % 4 + 4) % 4;
    for (int s = 1; s <= kSeats; ++s) {
        out.seatColor[s] = ((s - 1 + shift) % 4) + 1;
        out.screenCorner[s] = ((s - n) % 4 + 4) % 4 + 1;
    }
    static const int rotation[4] = {0, -90, -180, 90};
    out.boardRotation = rotation[shift];
    // This pair also has shift 2, so the picture ends at the same angle as with -180; only the
    // sign of the stored value differs.
    if (c == 1 && n == 3) out.boardRotation = 180;
    return out;
}

int prizeForPlace(int place, int seatsLeft, int fee) {
    if (place < 1 || place > 3 || fee <= 0) return 0;
    static const long long fourSeats[4] = {0, 28, 24, 19};
    const long long tenths = seatsLeft == 4 ? fourSeats[place] : 19;
    // The product is taken in long long, so a large fee cannot overflow before the cap. Division
    // drops the fraction: a fee of 5 at 19 tenths pays 9.
    const long long prize = fee * tenths / 10;
    return prize > 2000000000LL ? 2000000000 : static_cast<int>(prize);
}

// The order matters: robots and unknown kinds cost nothing, then a move is free unless the holder
// tapped the roll, and only then do the lives decide. A "lives out" act for a seat with 2 lives
// here is charged as a plain time-out.
ActKind actCharge(const EventCheck& board, int seat, int kind, bool isMove) {
    if (!isSeat(seat) || !board.seatIsMember[seat] || (kind != kTimedOut && kind != kLivesOut)) return kTapped;
    if (isMove && !board.rollTappedByHolder) return kTapped;
    if (kind == kLivesOut && board.playerLife[seat] > 0) return kTimedOut;
    return static_cast<ActKind>(kind);
}

Verdict checkDice(const EventCheck& board, int seat, int value, int sender, int act, int kind) {
    if (!isSeat(seat) || value < 1 || value > 6 || !senderMayAct(board, sender)) return Verdict::Drop;
    // With 7 acts applied only number 8 passes; a repeat of 7 or a jump to 9 is dropped.
    if (act != board.actsApplied + 1) return Verdict::Drop;
    // Tested before the seat, because currentPlayer may still name the previous turn's seat while
    // that turn finishes.
    if (!board.rollAwaited) return Verdict::Later;  // this turn, or its animations, still run
    if (seat != board.currentPlayer || !board.seatPlaying[seat]) return Verdict::Drop;
    // A life goes only once the turn is overdue here too: early, it waits in order for that.
    if (actCharge(board, seat, kind, false) != kTapped && !board.turnOverdue) return Verdict::Later;
    return Verdict::Apply;
}

Verdict checkMove(const EventCheck& board, int seat, int token, int sender, int act, int kind) {
    if (!isSeat(seat) || token < 1 || token > ludo::kTokens || !senderMayAct(board, sender)) return Verdict::Drop;
    // A move carries the number of its own dice. With 7 acts applied, move 7 belongs to the
    // current roll, move 8 waits and move 6 is stale.
    if (act > board.actsApplied) return Verdict::Later;  // its dice waits in the queue
    if (act < board.actsApplied || board.rollAwaited || board.moveTaken) return Verdict::Drop;
    if (seat != board.currentPlayer || !board.seatPlaying[seat]) return Verdict::Drop;
    if (actCharge(board, seat, kind, true) != kTapped && !board.turnOverdue) return Verdict::Later;
    // Reached only when all else fits, so a held move lacks nothing but the local offer; the token
    // itself is tested against the offer afterwards.
    if (board.offered == 0) return Verdict::Hold;
    return (board.offered & (1 << token)) ? Verdict::Apply : Verdict::Drop;
}

Verdict checkLife(const EventCheck& board, int seat, int lives, int sender) {
    // An equal count passes; only a rise or a negative number is dropped.
    if (!isSeat(seat) || board.removed[seat] || lives < 0 || lives > board.playerLife[seat]) return Verdict::Drop;
    if (sender != seat && board.seatIsMember[seat]) return Verdict::Drop;
    return Verdict::Apply;
}

Verdict checkRemoval(const EventCheck& board, int seat) {
    if (!isSeat(seat) || seat == board.localSeat || board.removed[seat] || !board.seatPlaying[seat]) return Verdict::Drop;
    return Verdict::Apply;
}

int autoChoice(const ludo::GameState& state, int seat, int dice, int offered, ludo::RandomSource& random) {
    // Keeps bits 1..4 (2 + 4 + 8 + 16 = 0x1e), so a stray bit cannot count as an offer.
    offered &= 0x1e;
    if (offered == 0 || !isSeat(seat)) return 0;
    // Tokens are tried in number order, so when several land on another seat's token the lowest
    // number wins, without a draw from the random source.
    for (int k = 1; k <= ludo::kTokens; ++k) {
        if (!(offered & (1 << k))) continue;
        const int landing = computer::estimatedLanding(state.cookery_current[seat][k], dice);
        for (int s = 1; s <= kSeats; ++s) {
            if (s == seat) continue;
            for (int j = 1; j <= ludo::kTokens; ++j)
                if (state.cookery_current[s][j] == landing) return k;
        }
    }
    // The later rules are the computer player's; its capture rule looks at an empty slot.
    ludo::GameState rest = state;
    // Works on a copy, since the caller's state is const. The value -100 is neither base (0), a
    // track square nor the column marker (-1), so no real position equals it.
    const int none = ludo::kSlots - 1;
    for (int j = 0; j < ludo::kSlots; ++j) rest.cookery_current[none][j] = -100;
    return computer::chooseCookery(rest, seat, none, dice, offered, random);
}

bool checkRestore(const std::vector<PlayerPlayInfo>& records, int current, int previous, const bool seatInMatch[kSeats + 1],
                  const AppliedBoard* applied, std::string* why) {
    // Always returns false and writes the reason only when the caller wants one, so each check can
    // leave in one statement and the first fault is the one reported.
    auto fail = [why](const std::string& text) {
        if (why) *why = text;
        return false;
    };
    // Must come first: seats index the records directly, so five entries are needed, with entry 0
    // unused.
    if (records.size() < kSeats + 1) return fail("too few seat records");
    if (!isSeat(current) || !seatInMatch[current] || !records[current].isPlayerEnable)
        return fail("current seat " + std::to_string(current) + " is not playing");
    const PlayerPlayInfo& now = records[current];
    // Token 1 can stand for the whole seat here because the loop below refuses a seat with only
    // some tokens removed.
    if (now.cookery_tag[1] == ludo::kRemovedTag || now.isLifeFinish || now.playerLife < 0)
        return fail("current seat " + std::to_string(current) + " is out of the match");
    if (previous < 0 || previous > kSeats) return fail("authority seat " + std::to_string(previous) + " out of range");
    bool placeTaken[kSeats + 1] = {};
    for (int s = 1; s <= kSeats; ++s) {
        const PlayerPlayInfo& r = records[s];
        if (!seatInMatch[s] && (r.isPlayerEnable || r.playerWinSequence != 0)) return fail("seat " + std::to_string(s) + " is not in the match");
        if (r.playerWinSequence < 0 || r.playerWinSequence > kSeats) return fail("place out of range");
        if (r.playerLife < -1 || r.playerLife > 5) return fail("lives out of range");
        // A seat outside the match is held only to the range checks above; its tokens are not
        // looked at.
        if (!seatInMatch[s]) continue;
        for (int k = 1; k <= ludo::kTokens; ++k) {
            const int at = r.cookery_current[k];
            const int tag = r.cookery_tag[k];
            // Three pairings are legal: square 0 with tag 0 or removed, squares 1..52 with tag 0,
            // and -1 with tags 1..6. Square 30 with tag 2 is refused.
            const bool ok = (at == 0 && (tag == 0 || tag == ludo::kRemovedTag)) || (at >= 1 && at <= 52 && tag == 0) ||
                            (at == ludo::kInColumn && tag >= 1 && tag <= ludo::kHomeTag);
            if (!ok) return fail("seat " + std::to_string(s) + " token " + std::to_string(k) + " at " + std::to_string(at) +
                                 " with tag " + std::to_string(tag));
        }
        // A removed seat has every token removed; a finished one its place and no more turns.
        int home = 0, removed = 0;
        for (int k = 1; k <= ludo::kTokens; ++k) {
            home += r.cookery_tag[k] == ludo::kHomeTag;
            removed += r.cookery_tag[k] == ludo::kRemovedTag;
        }
        if (removed != 0 && (removed != ludo::kTokens || r.isPlayerEnable))
            return fail("seat " + std::to_string(s) + " is half removed");
        // The reverse is not demanded: a seat may hold a place with tokens still out, as the last
        // one left does.
        if (home == ludo::kTokens && (r.playerWinSequence == 0 || r.isPlayerEnable))
            return fail("seat " + std::to_string(s) + " is home without its place");
        if (r.isCompleteGame && home != ludo::kTokens) return fail("seat " + std::to_string(s) + " completed with tokens out");
        if (r.playerWinSequence != 0) {
            // The place was range-checked above, so it is a valid index; 0 means no place and may
            // repeat.
            if (placeTaken[r.playerWinSequence]) return fail("place " + std::to_string(r.playerWinSequence) + " given twice");
            placeTaken[r.playerWinSequence] = true;
        }
        if (!applied) continue;
        for (int k = 1; k <= ludo::kTokens; ++k) {
            if (applied->tag[s][k] == ludo::kHomeTag && r.cookery_tag[k] != ludo::kHomeTag)
                return fail("seat " + std::to_string(s) + " token " + std::to_string(k) + " left home");
        }
        if (applied->place[s] != 0 && r.playerWinSequence != applied->place[s])
            return fail("seat " + std::to_string(s) + " lost its place " + std::to_string(applied->place[s]));
        if (applied->livesOut[s] && !r.isLifeFinish) return fail("seat " + std::to_string(s) + " got its lives back");
        // Up to here a seat may gain on what this board applied but not lose it; a present seat
        // must match exactly, in both directions.
        if (!applied->present[s]) continue;
        if (r.playerLife != applied->lives[s] || r.isLifeFinish != applied->livesOut[s])
            return fail("present seat " + std::to_string(s) + " would get " + std::to_string(r.playerLife) + " lives" +
                        (r.isLifeFinish ? ", out" : ""));
        if (r.playerWinSequence != applied->place[s] || r.isPlayerEnable != applied->playing[s])
            return fail("present seat " + std::to_string(s) + " would get place " + std::to_string(r.playerWinSequence) +
                        (r.isPlayerEnable ? "" : " and stop playing"));
    }
    return true;
}

// Too few records leave the state untouched. The dice value, six count and finishing order are not
// written here, so they keep their earlier values.
void applyRestore(ludo::GameState& state, const std::vector<PlayerPlayInfo>& records, int current, const bool copy[kSeats + 1]) {
    if (records.size() < kSeats + 1) return;
    int places = 0;
    for (int s = 1; s <= kSeats; ++s) {
        if (!copy[s]) continue;
        const PlayerPlayInfo& r = records[s];
        int home = 0;
        for (int k = 1; k <= ludo::kTokens; ++k) {
            state.cookery_current[s][k] = r.cookery_current[k];
            state.cookery_tag[s][k] = r.cookery_tag[k];
            home += r.cookery_tag[k] == ludo::kHomeTag;
        }
        // Recounted from the tags instead of read from the record, so the count cannot disagree
        // with the tokens just copied.
        state.finishedCookery[s] = home;
        state.isOneTimeGoOut[s] = r.isOneTimeGoOut;
        state.isPlayerEnable[s] = r.isPlayerEnable;
        places += r.playerWinSequence > 0;
    }
    // Replaces the old count rather than adding to it: copied seats with places 1 and 2 give 2,
    // whatever stood here before.
    state.finishedPlayers = places;
    if (isSeat(current)) state.currentPlayer = current;
}

}  // namespace online
