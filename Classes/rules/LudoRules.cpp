/*
 * Runs the rules on a plain GameState, with movement split into a plan and its application. A turn
 * goes from rollDice to offerTokens, which counts sixes and names the movable tokens, then to
 * planMove, which works out path, captures and consequences without touching the state, and to
 * applyMove, which writes them. The caller then acts on the plan's `after`, because applyMove
 * leaves the turn where it is; passTurn moves it on. A token's position and tag are read together:
 * 0 with tag 0 is base, a positive position is the track, and kInColumn covers column steps and
 * finished tokens, told apart by the tag.
 */
#include "rules/LudoRules.h"

namespace ludo {
namespace {

bool validColour(const GameState& state, int colour) { return colour >= 1 && colour <= state.colours; }
bool validToken(int token) { return token >= 1 && token <= kTokens; }

// Tokens in the column or home have position kInColumn, not 0, so one finished token is enough to
// make this false.
bool allInBase(const GameState& state, int colour) {
    for (int k = 1; k <= kTokens; ++k) {
        if (state.cookery_current[colour][k] != 0) return false;
    }
    return true;
}

void addStep(MovePlan& plan, Place place, int tag, StepSound sound) {
    Waypoint& step = plan.steps[plan.stepCount++];
    step.place = place;
    step.tag = tag;
    step.sound = sound;
}

// Column steps from `fromTag`, the step past 5 going to the next finishing spot.
void walkColumn(MovePlan& plan, const GameState& state, int fromTag) {
    // From tag 3 with a three the steps are column 4, column 5 and the finishing spot. From tag 0,
    // the last square, a six walks all five steps and just gets home. The roll must not go past
    // home, which movableTokens has ensured.
    for (int i = 0; i < plan.dice; ++i) {
        if (fromTag + i == kColumnSteps) {
            // finishedCookery does not yet include this token, so the next free spot is one
            // higher.
            int spot = state.finishedCookery[plan.colour] + 1;
            if (spot > kTokens) spot = kTokens;
            plan.reachedHome = true;
            plan.finishSpot = spot;
            addStep(plan, {Place::Finish, static_cast<int8_t>(spot)}, kHomeTag, StepSound::Achievement);
        } else {
            const int step = fromTag + i + 1;
            addStep(plan, {Place::Column, static_cast<int8_t>(step)}, step, StepSound::ToolsPicked);
        }
    }
    const Waypoint& last = plan.steps[plan.stepCount - 1];
    plan.toPosition = kInColumn;
    plan.toTag = last.tag;
    plan.rest = last.place;
}

void findCaptures(MovePlan& plan, const BoardDescription& board, const GameState& state) {
    const int p = plan.toPosition;
    // A move that ended in the column has toPosition kInColumn and leaves here, as does one that
    // landed on a safe square.
    if (p < 1 || board.isSafe(p)) return;
    for (int e = 1; e <= state.colours; ++e) {
        if (e == plan.colour) continue;
        for (int k = 1; k <= kTokens; ++k) {
            if (state.cookery_current[e][k] != p || plan.captureCount >= kMaxCaptures) continue;
            Capture& caught = plan.captures[plan.captureCount++];
            caught.colour = e;
            caught.token = k;
            caught.square = p;
            const int n = board.trackLength;
            // Squares the caught token had covered since its start. The remainder can be negative
            // in C++, so n is added: start 40 and square 5 on 52 squares give -35, then 17.
            caught.squares = ((p - board.startSquare[e]) % n + n) % n;
        }
    }
}

void decideCompletion(MovePlan& plan, const GameState& state) {
    // The plan is made before applyMove counts this token, hence the + 1.
    if (!plan.reachedHome || state.finishedCookery[plan.colour] + 1 < kTokens) return;
    plan.after = AfterMove::ColourCompletes;
    plan.finishingPlace = state.finishedPlayers + 1;
    // The game ends when one colour is left: with four players the third to finish has place 3 >=
    // 3. That remaining colour is looked up below and takes the place after.
    plan.gameEnds = plan.finishingPlace >= state.TotalNoPlayer - 1;
    if (!plan.gameEnds) return;
    for (int c = 1; c <= state.colours; ++c) {
        if (c != plan.colour && state.isPlayerEnable[c]) {
            plan.lastColour = c;
            break;
        }
    }
}

}  // namespace

void startGame(GameState& state, const BoardDescription& board, const bool playing[kSlots], int totalPlayers,
               RandomSource& random) {
    // The reset wipes every field, so it has to come before the assignments below.
    state = GameState{};
    state.colours = board.colours;
    state.TotalNoPlayer = totalPlayers;
    for (int c = 1; c <= state.colours; ++c) {
        // The number of the roll on which rollDice turns a non-six into a six for a colour that
        // has had none so far.
        state.forcedSixRoll[c] = random.nextInt(2, 6);
        state.isOneTimeGoOut[c] = false;
        state.isPlayerEnable[c] = playing[c];
    }
    state.currentPlayer = 1;
    for (int c = 1; c <= state.colours; ++c) {
        if (state.isPlayerEnable[c]) {
            state.currentPlayer = c;
            break;
        }
    }
    state.diceValue = 1;
}

int rollDice(GameState& state, RandomSource& random) {
    const int c = state.currentPlayer;
    if (!validColour(state, c)) return state.diceValue;
    int roll;
    // While all four tokens are in base, draws of 5 to 10 give a six outright; the other draws
    // still get an ordinary roll, which may be a six too.
    if (allInBase(state, c) && random.nextInt(1, 10) > 4) {
        roll = 6;
        state.isOneTimeGoOut[c] = true;
    } else {
        roll = random.nextInt(1, 6);
    }
    // Counts only until the colour's first six, and before the comparison with forcedSixRoll: with
    // a value of 3, two rolls without a six make the third one a six.
    if (!state.isOneTimeGoOut[c]) state.rollCount[c] += 1;
    bool forceable = true;
    // After two sixes in a turn a third is redrawn until it is something else. The count itself is
    // raised in offerTokens, not here.
    if (state.sixCount == 2) {
        while (roll == 6) roll = random.nextInt(1, 6);
        state.sixCount = 0;
    } else if (roll == 6) {
        state.isOneTimeGoOut[c] = true;
        forceable = false;
    }
    if (forceable && !state.isOneTimeGoOut[c] && state.rollCount[c] == state.forcedSixRoll[c]) {
        roll = 6;
        state.isOneTimeGoOut[c] = true;
    }
    state.diceValue = roll;
    return roll;
}

int movableTokens(const GameState& state, int colour, int dice) {
    if (!validColour(state, colour) || dice < 1 || dice > 6) return 0;
    int movable = 0;
    for (int k = 1; k <= kTokens; ++k) {
        const int position = state.cookery_current[colour][k];
        const int tag = state.cookery_tag[colour][k];
        const bool inBase = position == 0 && tag == 0;
        const bool onTrack = position > 0 && tag == 0;
        // A column token may reach home exactly but not overshoot. Finished tokens drop out
        // because their tag is above kColumnSteps. Track tokens need no such limit, since even
        // from the last square a six ends exactly at home.
        const bool inColumn = position == kInColumn && tag >= 1 && tag <= kColumnSteps && dice <= kHomeTag - tag;
        if ((inBase && dice == 6) || onTrack || inColumn) movable |= 1 << k;
    }
    return movable;
}

// Call it once per roll: a second call for the same six would count it twice, and rollDice would
// redraw sixes too early.
int offerTokens(GameState& state, int dice) {
    if (dice == 6) state.sixCount += 1;
    return movableTokens(state, state.currentPlayer, dice);
}

MovePlan planMove(const BoardDescription& board, const GameState& state, int colour, int token, int dice) {
    MovePlan plan;
    // The mask also vouches for the roll being 1..6, so the walks below add between one and six
    // steps.
    if (!validColour(state, colour) || !validToken(token) || !state.isPlayerEnable[colour] || state.isGameOver ||
        (movableTokens(state, colour, dice) & (1 << token)) == 0) {
        return plan;
    }
    plan.valid = true;
    plan.colour = colour;
    plan.token = token;
    plan.dice = dice;
    plan.fromPosition = state.cookery_current[colour][token];
    plan.fromTag = state.cookery_tag[colour][token];

    if (plan.fromPosition == 0) {
        plan.kind = MoveCase::Entry;
        // Leaving base uses up the whole six: the token makes one step, to its start square.
        plan.toPosition = board.startSquare[colour];
        plan.rest = {Place::Track, static_cast<int8_t>(plan.toPosition)};
        addStep(plan, plan.rest, 0, StepSound::ToolsPicked);
        plan.landingCheck = true;
    } else if (plan.fromTag >= 1) {
        plan.kind = MoveCase::Column;
        walkColumn(plan, state, plan.fromTag);
    } else if (plan.fromPosition == board.lastSquare[colour]) {
        plan.kind = MoveCase::LastSquare;
        walkColumn(plan, state, 0);
    } else {
        plan.kind = MoveCase::Track;
        int square = plan.fromPosition;
        plan.toPosition = square;
        for (int i = 1; i <= dice; ++i) {
            square = board.nextSquare(square);
            plan.toPosition = square;
            addStep(plan, {Place::Track, static_cast<int8_t>(square)}, 0, StepSound::ToolsPicked);
            // With last square 51, a token on 49 that rolls five goes to 50 and 51, then to column
            // steps 1 to 3. If the roll ends right on 51, the token stays on the track and its
            // next move is the LastSquare case.
            if (square == board.lastSquare[colour] && i < dice) {
                for (int t = 1; t <= dice - i; ++t) {
                    addStep(plan, {Place::Column, static_cast<int8_t>(t)}, t, StepSound::ToolsPicked);
                }
                plan.toPosition = kInColumn;
                plan.toTag = dice - i;
                break;
            }
        }
        plan.rest = plan.steps[plan.stepCount - 1].place;
        plan.landingCheck = true;
    }

    if (plan.landingCheck) findCaptures(plan, board, state);
    if (plan.captureCount > 0 || dice == 6 || plan.reachedHome) plan.after = AfterMove::RollAgain;
    // Has to follow the line above: the token that completes a colour also reaches home, and
    // ColourCompletes must replace the RollAgain set for that.
    decideCompletion(plan, state);
    return plan;
}

bool applyMove(GameState& state, const MovePlan& plan) {
    // All checks come before the first write, so a refused plan changes nothing. Comparing
    // position and tag with the plan's start also refuses a plan that has already been applied.
    if (!plan.valid || state.isGameOver || !validColour(state, plan.colour) || !validToken(plan.token) ||
        state.cookery_current[plan.colour][plan.token] != plan.fromPosition ||
        state.cookery_tag[plan.colour][plan.token] != plan.fromTag) {
        return false;
    }
    state.cookery_current[plan.colour][plan.token] = plan.toPosition;
    state.cookery_tag[plan.colour][plan.token] = plan.toTag;
    for (int i = 0; i < plan.captureCount; ++i) {
        state.cookery_current[plan.captures[i].colour][plan.captures[i].token] = 0;
        state.cookery_tag[plan.captures[i].colour][plan.captures[i].token] = 0;
    }
    if (plan.reachedHome) state.finishedCookery[plan.colour] += 1;
    if (plan.after == AfterMove::ColourCompletes) {
        state.finishedPlayers = plan.finishingPlace;
        state.isPlayerEnable[plan.colour] = false;
        if (plan.finishingPlace < kSlots) state.finishingOrder[plan.finishingPlace] = plan.colour;
        if (plan.gameEnds) {
            if (plan.lastColour != 0) {
                state.isPlayerEnable[plan.lastColour] = false;
                if (plan.finishingPlace + 1 < kSlots) state.finishingOrder[plan.finishingPlace + 1] = plan.lastColour;
            }
            state.isGameOver = true;
        }
    }
    return true;
}

int walkBackSquare(const BoardDescription& board, const Capture& captured, int j) {
    const int n = board.trackLength;
    // j = 0 gives the capture square itself and j = captured.squares the start square. From square
    // 3, five steps back on 52 squares give 50.
    return ((captured.square - 1 - j) % n + n) % n + 1;
}

int nextPlayer(const GameState& state, int from) {
    // The search starts after `from` and tests `from` itself last, so a sole remaining player
    // follows itself. If no colour is enabled, `from` comes back unchanged.
    for (int i = 1; i <= state.colours; ++i) {
        const int c = ((from - 1 + i) % state.colours + state.colours) % state.colours + 1;
        if (state.isPlayerEnable[c]) return c;
    }
    return from;
}

void passTurn(GameState& state) {
    if (state.isGameOver) return;
    // Sixes count per turn, so the next player must start from zero.
    state.sixCount = 0;
    state.currentPlayer = nextPlayer(state, state.currentPlayer);
}

bool removeColour(GameState& state, int colour) {
    // A colour that has completed is already disabled, so it is refused here and keeps its
    // finishing place.
    if (!validColour(state, colour) || !state.isPlayerEnable[colour]) return false;
    state.isPlayerEnable[colour] = false;
    for (int k = 1; k <= kTokens; ++k) {
        state.cookery_current[colour][k] = 0;
        state.cookery_tag[colour][k] = kRemovedTag;
    }
    // Lowers the place at which decideCompletion ends the game: with three of four players left,
    // the second to finish ends it.
    state.TotalNoPlayer -= 1;
    return true;
}

int tokensOnSquare(const GameState& state, int square, TokenRef out[kMaxColours * kTokens]) {
    int count = 0;
    // Base (0) and the column are not shared squares, although many tokens can hold those
    // positions at once.
    if (square < 1) return 0;
    for (int c = 1; c <= state.colours && c <= kMaxColours; ++c) {
        for (int k = 1; k <= kTokens; ++k) {
            if (state.cookery_current[c][k] == square) out[count++] = {c, k};
        }
    }
    return count;
}

}  // namespace ludo
