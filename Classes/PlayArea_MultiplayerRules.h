// What the online board adds to the shared Ludo rules, as plain functions with no engine types:
// the colour each seat is drawn in and the turn of the board picture, the prizes, which peer
// events a board may apply, and the automatic token choice of a timed-out or robot turn.
// Guarantees:
// - Every function is pure; received events are judged against the board's own state only, so
//   a forged or stale event (wrong seat, sender, value, phase) is refused, never half applied.
// - Prizes are whole coins: fee x 28 / 10, 24 / 10, 19 / 10 (the single-precision products of the
//   multipliers give the same values for every fee of the lobby).
#pragma once

#include <string>
#include <vector>

#include "LudoRules.h"
#include "PlayerInfo.h"

namespace online {

constexpr int kSeats = 4;

struct SeatColours {
    int seatColor[kSeats + 1] = {0, 1, 2, 3, 4};
    int boardRotation = 0;  // degrees of the coloured board picture
    int screenCorner[kSeats + 1] = {0, 1, 2, 3, 4};  // 1 bottom left, 2 top left, 3 top right, 4 bottom right
};
// The local seat gets the chosen colour and the bottom-left corner; the others follow in turn.
// A colour or seat outside 1..4 keeps the plain order.
SeatColours seatColours(int chosenColour, int localSeat);

// Coins for a finishing place: 1..3 pay by the seats still in the match (four: 2.8, 2.4, 1.9 times
// the fee; fewer: 1.9 times); any other place pays nothing.
int prizeForPlace(int place, int seatsLeft, int fee);

// The board facts a received event is judged by.
struct EventCheck {
    int localSeat = 0;
    int currentPlayer = 0;
    bool rollAwaited = false;   // the current seat has not rolled in this turn
    int offered = 0;            // tokens the local offer holds (bits 1 << k), 0 while none runs
    bool seatPlaying[kSeats + 1] = {};
    bool seatHasPlayer[kSeats + 1] = {};  // an active room member holds the seat
    int playerLife[kSeats + 1] = {};
    bool removed[kSeats + 1] = {};
    // Just restored after a loss: the turn may already have been played for this device's seat
    // by whoever acted for it meanwhile, so any member may speak for the current seat.
    bool restoredTurn = false;
    // Events of a later turn can arrive in the same update as the end of this one (a device back
    // from a stall reads them all at once): they wait in order instead of being lost.
    int nextPlayer = 0;       // the seat that plays after this turn unless it rolls again
    bool moveTaken = false;   // this turn's move was made or is held, or the turn has ended
    int laterDiceSeat = 0;    // the seat of a dice waiting in the queue for a later turn, else 0
};

// Later: legal for a later point of the turn sequence; it stays queued, in order, until then.
enum class Verdict { Apply, Hold, Later, Drop };

// A dice value for `seat` sent by room player `sender`.
Verdict checkDice(const EventCheck& board, int seat, int value, int sender);
// A token choice: held while the local roll animation has not offered yet, applied once it has;
// one that follows a dice waiting for a later turn waits behind it.
Verdict checkMove(const EventCheck& board, int seat, int token, int sender);
// Lives of a seat: never more than it has, never below 0 (running out is a removal).
Verdict checkLife(const EventCheck& board, int seat, int lives);
// A seat taken out of the game by its authority: once, never the local seat.
Verdict checkRemoval(const EventCheck& board, int seat);

// The automatic choice among the offered tokens of `seat` (rules in order: a landing on another
// seat's token, exactly home, any column token, with a six a base token, else a random offered
// one). The landing estimate steps the stored square plainly, as every device computes it.
// Returns 0 when nothing is offered.
int autoChoice(const ludo::GameState& state, int seat, int dice, int offered, ludo::RandomSource& random);

// Whether the board state read back from the room may replace this board's: records for seats
// 1..4, the current seat one that takes part and still plays, every square, tag, place and lives
// value in range and each token's square and tag agreeing. `why` names the first fault.
bool checkRestore(const std::vector<PlayerPlayInfo>& records, int currentPlayerNr, const bool seatInMatch[kSeats + 1],
                  std::string* why);

}  // namespace online
