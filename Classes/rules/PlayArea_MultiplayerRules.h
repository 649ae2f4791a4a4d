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

#include "rules/LudoRules.h"
#include "online/PlayerInfo.h"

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

// The board facts a received event is judged by. A turn's acts (its dice, then its move) are
// numbered through the match and the room keeps only the first act raised under each number, so
// every device applies the same acts in the same order whoever raised them: a device may act for
// a seat whose holder it saw drop out, and the holder's own later act under that number is gone.
struct EventCheck {
    int localSeat = 0;
    int currentPlayer = 0;
    int actsApplied = 0;        // the number of the last dice applied on this board
    bool rollAwaited = false;   // the current seat has not rolled in this turn
    int offered = 0;            // tokens the local offer holds (bits 1 << k), 0 while none runs
    bool moveTaken = false;     // this turn's move was made or is held, or the turn has ended
    bool seatPlaying[kSeats + 1] = {};
    bool seatIsMember[kSeats + 1] = {};  // a person's seat (not a robot's): its device may act
    int playerLife[kSeats + 1] = {};
    bool removed[kSeats + 1] = {};
    bool turnOverdue = false;          // the current turn's own time has run out on this board
    bool rollTappedByHolder = false;   // this turn's dice was tapped on the seat's own device
};

// How a turn's act came about, as it travels with the act: a tap (or a robot's play, or a turn
// played for a seat), a time-out, or the time-out after the last life.
enum ActKind { kTapped = 0, kTimedOut = 1, kLivesOut = 2 };

// What a received act of `kind` costs `seat` on this board: nothing for a robot, for a move of a
// turn whose roll was already played for the seat (its time-out was charged with the roll), or
// for any kind unknown; "lives out" only for a seat with no lives left here (else one life).
ActKind actCharge(const EventCheck& board, int seat, int kind, bool isMove);

// Later: legal for a later point of the turn sequence; it stays queued, in order, until then.
enum class Verdict { Apply, Hold, Later, Drop };

// The dice of act `act` for `seat` sent by room player `sender`: the next act once this turn
// awaits its roll; before that it waits; an act already applied or one beyond the next is dropped.
// One that costs a life waits until the turn's time has run out here as well.
Verdict checkDice(const EventCheck& board, int seat, int value, int sender, int act, int kind = kTapped);
// A token choice for the dice of act `act`: held while the local roll animation has not offered
// yet, applied once it has; one of a later dice waits behind it; one that costs a life waits
// until the turn's time has run out here.
Verdict checkMove(const EventCheck& board, int seat, int token, int sender, int act, int kind = kTapped);
// Lives of a seat sent by room player `sender`: never more than it has, never below 0 (running out
// is a removal), and only from the seat's own device or for a robot's seat (a person's lives go
// with the acts of its turns, which every device charges itself).
Verdict checkLife(const EventCheck& board, int seat, int lives, int sender);
// A seat taken out of the game by its authority: once, never the local seat.
Verdict checkRemoval(const EventCheck& board, int seat);

// The automatic choice among the offered tokens of `seat` (rules in order: a landing on another
// seat's token, exactly home, any column token, with a six a base token, else a random offered
// one). The landing estimate steps the stored square plainly, as every device computes it.
// Returns 0 when nothing is offered.
int autoChoice(const ludo::GameState& state, int seat, int dice, int offered, ludo::RandomSource& random);

// What a board has made sure of by the acts it applied; a board read back from the room must
// keep it (a token home stays home, a place stays, a seat out of lives stays out). A present seat
// (a person in the room whose seat still takes part) has lives, lives out, place and whether it
// plays only from the acts this board applied: the room's board must give it the same.
struct AppliedBoard {
    int tag[kSeats + 1][ludo::kTokens + 1] = {};
    int place[kSeats + 1] = {};
    bool livesOut[kSeats + 1] = {};
    bool present[kSeats + 1] = {};
    int lives[kSeats + 1] = {};
    bool playing[kSeats + 1] = {};
};

// Whether the board state read back from the room may replace this board's: records for seats
// 1..4; the current seat one that takes part, still plays, is not removed and has lives; the
// authority seat 0..4; every square, tag, place and lives value in range, each token's square and
// tag agreeing; the board hanging together (a seat with four tokens home has a place and no
// longer plays, places are distinct); and, given `applied`, nothing undone that this board has
// applied. `why` names the first fault.
bool checkRestore(const std::vector<PlayerPlayInfo>& records, int currentPlayerNr, int previousPlayerNr,
                  const bool seatInMatch[kSeats + 1], const AppliedBoard* applied, std::string* why);

// Puts a checked board from the room into `state`: for the seats marked in `copy`, each token's
// square and tag, the tokens home, the first six and whether the seat plays; then the finishing
// count (places of the copied seats) and the current seat. Seats not copied keep what they had
// (a removal this board still has to make acts on them afterwards).
void applyRestore(ludo::GameState& state, const std::vector<PlayerPlayInfo>& records, int currentPlayerNr,
                  const bool copy[kSeats + 1]);

}  // namespace online
