// The rules of Ludo for every board of the family, as plain data and free functions with no
// engine types: the dice draw, which tokens may move, the plan of a move (its case, each step
// with its sound, where the token comes to rest, captures with their walk-back, finishing and
// the end of the game) and the order of turns. The scenes turn plans into animations.
// Guarantees:
// - rollDice makes its draws in one fixed order on the RandomSource it is handed (all-in-base
//   draw or plain draw, then redraws of a third six), so a seeded or scripted source replays
//   a game exactly; startGame draws one threshold per colour 1..colours, in colour order.
// - planMove never changes the state and refuses (valid = false) a colour, token or roll that
//   may not move; applyMove writes every consequence at once (positions, tags, captured tokens
//   back to base, finishing counts, places, the game end), so nothing reads a half-done move.
// - nextPlayer stops after one cycle: with no colour left playing it keeps the current one.
// - Single-threaded values; nothing here keeps global state.
#pragma once

#include "rules/LudoBoard.h"

namespace ludo {

// Token encoding shared by every board: position 0 base, 1..trackLength a track square,
// -1 home column or home; tag 0 track or base, 1..5 column step, 6 home, -5 colour removed.
constexpr int kInColumn = -1;
constexpr int kHomeTag = 6;
constexpr int kRemovedTag = -5;

// The random source the dice draw from: a uniform integer from min to max, both included.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual int nextInt(int min, int max) = 0;
};

struct GameState {
    int colours = 4;
    int TotalNoPlayer = 0;             // seats still in the game (removal lowers it)
    bool isPlayerEnable[kSlots] = {};  // still playing
    int cookery_current[kSlots][kSlots] = {};
    int cookery_tag[kSlots][kSlots] = {};
    int finishedCookery[kSlots] = {};  // tokens home, by colour
    int finishedPlayers = 0;
    int finishingOrder[kSlots] = {};   // colour by finishing place 1..; the last one left included
    int currentPlayer = 1;
    int diceValue = 1;
    int sixCount = 0;
    bool isOneTimeGoOut[kSlots] = {};
    int forcedSixRoll[kSlots] = {};
    int rollCount[kSlots] = {};
    bool isGameOver = false;
};

// A fresh game: thresholds drawn for every colour (playing or not), the playing colours'
// tokens in base with tag 0, the first playing colour (1 when none) to roll.
void startGame(GameState& state, const BoardDescription& board, const bool playing[kSlots], int totalPlayers,
               RandomSource& random);

// Draws the current colour's roll and stores it in diceValue: the all-in-base help, the count
// toward the forced six, the third six redrawn, the forced six. Returns the roll.
int rollDice(GameState& state, RandomSource& random);

// Tokens of `colour` that may move with `dice`, as bits 1 << k for tokens k = 1..4.
int movableTokens(const GameState& state, int colour, int dice);
// The roll has been shown: counts a six toward the third-six rule and returns the tokens the
// current colour is offered.
int offerTokens(GameState& state, int dice);

enum class MoveCase : uint8_t { Entry, Column, LastSquare, Track };
enum class StepSound : uint8_t { ToolsPicked, Achievement };
// What the turn does once the move's animation is over.
enum class AfterMove : uint8_t {
    RollAgain,        // a six, a token home, or a capture (after the walk-back)
    PassTurn,
    ColourCompletes,  // the colour's fourth token came home; the turn passes
};

struct Waypoint {
    Place place;
    int tag = 0;  // the token's tag once it stands here
    StepSound sound = StepSound::ToolsPicked;
};

struct Capture {
    int colour = 0;
    int token = 0;
    int square = 0;   // where it was caught
    int squares = 0;  // squares it walks back: square - 1 down to its start square
};
constexpr int kMaxCaptures = kTokens * (kMaxColours - 1);

struct MovePlan {
    bool valid = false;
    MoveCase kind = MoveCase::Track;
    int colour = 0;
    int token = 0;
    int dice = 0;
    int fromPosition = 0;
    int fromTag = 0;
    int toPosition = 0;
    int toTag = 0;
    int stepCount = 0;   // entry: one slide to the start square, no hop
    Waypoint steps[6];
    Place rest;          // where the token comes to rest (the last step)
    bool landingCheck = false;  // entry and track moves: captures and stacking on arrival
    int captureCount = 0;
    Capture captures[kMaxCaptures];
    bool reachedHome = false;
    int finishSpot = 0;  // 1..4 when it reached home
    AfterMove after = AfterMove::PassTurn;
    int finishingPlace = 0;  // the colour's place when it completes
    bool gameEnds = false;   // only one colour is left playing
    int lastColour = 0;      // that colour (0 when none is left)
};

// The plan of moving token `token` of `colour` by `dice`; valid only when the rules allow it.
MovePlan planMove(const BoardDescription& board, const GameState& state, int colour, int token, int dice);
// Writes the plan's consequences into the state (a plan for another state is refused).
bool applyMove(GameState& state, const MovePlan& plan);

// The j-th square (1..captured.squares) a captured token walks back over.
int walkBackSquare(const BoardDescription& board, const Capture& captured, int j);

// The colour after `from` in the cycle 1..colours that is still playing; `from` when none is.
int nextPlayer(const GameState& state, int from);
// Gives the turn to the next colour and clears the six count (nothing once the game is over).
void passTurn(GameState& state);

// Takes a colour out of a running game: its tokens leave the board with the removed tag and
// one seat less remains. Returns false when the colour was not playing.
bool removeColour(GameState& state, int colour);

// Tokens standing on a track square, in the order colour 1..colours, token 1..4.
struct TokenRef {
    int colour = 0;
    int token = 0;
};
int tokensOnSquare(const GameState& state, int square, TokenRef out[kMaxColours * kTokens]);

}  // namespace ludo
