// The rules of Snakes & Ladders as plain data and free functions with no engine types: the
// 100-square grid, the seven ladders and six snakes, entry on a one with the forced one, exact
// landing on square 100, the order of turns and the ranking of the result list.
// Guarantees:
// - startGame draws one threshold per seat 1..4 (playing or not) in seat order, and rollDice
//   makes exactly one draw, on the draw function it is handed, so a seeded source replays a
//   game exactly.
// - planTurn never changes the state; applyTurn writes the token's final square at once (the
//   top of a ladder, the tail of a snake), so nothing reads a half-moved token.
// - nextSeat stops after one cycle: with no seat left playing it keeps the current one.
// - Single-threaded values; nothing here keeps global state.
#pragma once

#include <array>
#include <functional>

namespace snakerules {

constexpr int kSeats = 4;
constexpr int kSlots = 10;  // per-seat arrays keep ten slots, seats 1..4 used
constexpr int kLastSquare = 100;
constexpr int kMaxPathPoints = 16;  // a snake's drawn points plus its tail square's centre

// A uniform integer from min to max, both included.
using Draw = std::function<int(int min, int max)>;

struct Point {
    float x = 0;
    float y = 0;
};

// Centre of square s (1..100) in design units: rows run back and forth from the bottom left.
Point squareCentre(int square);
// Draw order of a token resting on square s: 10 on the bottom row down to 1 on the top row.
int squareZOrder(int square);

struct Ladder {
    int foot = 0;
    int top = 0;
    Point footPoint;  // the ends of the drawn ladder, near the square centres
    Point topPoint;
    int hops = 0;
};
struct Snake {
    int head = 0;
    int tail = 0;
    int pointCount = 0;              // points of the slide, the tail square's centre included
    Point path[kMaxPathPoints] = {};  // ends with the tail square's centre
};
constexpr int kLadders = 7;
constexpr int kSnakes = 6;
const Ladder& ladder(int index);  // 0..6
const Snake& snake(int index);    // 0..5
// Index of the ladder whose foot / snake whose head is on the square, or -1.
int ladderAt(int square);
int snakeAt(int square);

struct SnakeState {
    bool isPlayerEnable[kSlots] = {};
    int cookery_current[kSlots] = {};  // 0 waiting beside the board, 1..100 on the board
    bool isOneTimeGoOut[kSlots] = {};  // the seat has entered (thrown its first one)
    int forcedOneRoll[kSlots] = {};    // the roll on which a seat still waiting gets its one
    int rollCount[kSlots] = {};
    int currentPlayer = 1;
    int diceValue = 1;
    int computerSeat = 0;  // 0 in pass-and-play
    bool isGameOver = false;
    int winner = 0;
};

// A fresh game: thresholds 5..10 for every seat, playing tokens waiting, the first playing seat
// that is not the computer's (1 when none) to roll.
void startGame(SnakeState& state, const bool playing[kSlots], int computerSeat, const Draw& draw);

// Draws the current seat's roll into diceValue: one draw from 1 to 6, counted toward the forced
// one while the seat waits; its first one (thrown or forced) lets it enter. Returns the roll.
int rollDice(SnakeState& state, const Draw& draw);

enum class TurnKind { Enter, Walk, Lost };
enum class Landing { Plain, Ladder, Snake, Win };

struct TurnPlan {
    TurnKind kind = TurnKind::Lost;
    int seat = 0;
    int dice = 0;
    int from = 0;
    int landing = 0;     // the square the roll reaches (entry: 1)
    Landing effect = Landing::Plain;
    int effectIndex = -1;  // the ladder or snake
    int rest = 0;        // where the token ends: the ladder's top, the snake's tail, or landing
};

// What the current seat's roll does: enter on a one, walk when it does not pass 100, else lost.
TurnPlan planTurn(const SnakeState& state);
// Writes the plan: the token's final square, and the win (game over, every seat out) on 100.
void applyTurn(SnakeState& state, const TurnPlan& plan);

// The seat after `from` in the cycle 1..4 that is still playing; `from` when none is.
int nextSeat(const SnakeState& state, int from);

// The seats in result order. A seat ranks above another when it takes part and the other does
// not, or when both are alike in that and it stands further. The exchanges are made in a fixed
// order that leaves equal seats where they fall: (100, 5, 5, 7) gives 1, 4, 3, 2.
std::array<int, kSeats> rankingOrder(const int position[kSlots], const bool takesPart[kSlots]);

// Offset and scale reduction of the i-th (1-based) of `count` tokens sharing a square (1..4).
struct StackSlot {
    Point offset;
    float reduction = 0;
};
StackSlot stackSlot(int count, int i);

}  // namespace snakerules
