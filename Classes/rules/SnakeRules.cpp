/*
 * Plays a turn in three steps: rollDice writes the roll into the state, planTurn works out from it
 * where the token goes, and applyTurn stores the result. None of the three passes the turn on;
 * currentPlayer is set by startGame and otherwise left alone here, with nextSeat naming the seat
 * that follows. The ladders and snakes come from one table, copied out of the board geometry on
 * first use.
 */
#include "rules/SnakeRules.h"

#include <utility>

#include "tools/board_geometry.h"

namespace snakerules {

namespace geo = board_geometry::snakes;

namespace {

Point toPoint(board_geometry::BoardPoint p) { return {p.x, p.y}; }

struct Tables {
    Ladder ladders[kLadders];
    Snake snakes[kSnakes];
    Tables() {
        for (int i = 0; i < kLadders; ++i) {
            const geo::Ladder& l = geo::kLadders[i];
            ladders[i] = {l.foot, l.top, toPoint(l.footPoint), toPoint(l.topPoint), l.hops};
        }
        for (int i = 0; i < kSnakes; ++i) {
            const geo::Snake& s = geo::kSnakes[i];
            Snake& out = snakes[i];
            out.head = s.head;
            out.tail = s.tail;
            for (int p = 0; p < s.pointCount; ++p) out.path[p] = toPoint(s.points[p]);
            // The slide gets one point more than the geometry lists, so a snake there may have at
            // most kMaxPathPoints - 1 = 15 points, or path would overflow.
            out.path[s.pointCount] = squareCentre(s.tail);
            out.pointCount = s.pointCount + 1;
        }
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

bool validSeat(int seat) { return seat >= 1 && seat <= kSeats; }

}  // namespace

Point squareCentre(int square) {
    if (square < 1 || square > kLastSquare) return {};
    return toPoint(geo::squareCentre(square));
}

int squareZOrder(int square) {
    if (square < 1 || square > kLastSquare) return 0;
    // Square 10 gives 10 - 9 / 10 = 10 and square 11 gives 10 - 10 / 10 = 9, so the value falls by
    // one per row.
    return 10 - (square - 1) / 10;
}

const Ladder& ladder(int index) { return tables().ladders[index]; }
const Snake& snake(int index) { return tables().snakes[index]; }

int ladderAt(int square) {
    for (int i = 0; i < kLadders; ++i)
        if (tables().ladders[i].foot == square) return i;
    return -1;
}

int snakeAt(int square) {
    for (int i = 0; i < kSnakes; ++i)
        if (tables().snakes[i].head == square) return i;
    return -1;
}

void startGame(SnakeState& state, const bool playing[kSlots], int computerSeat, const Draw& draw) {
    state = SnakeState();
    state.computerSeat = validSeat(computerSeat) ? computerSeat : 0;
    for (int c = 1; c <= kSeats; ++c) {
        state.forcedOneRoll[c] = draw(5, 10);
        state.isPlayerEnable[c] = playing[c];
    }
    state.currentPlayer = 1;
    for (int c = 1; c <= kSeats; ++c) {
        if (playing[c] && c != state.computerSeat) {
            state.currentPlayer = c;
            break;
        }
    }
    state.diceValue = 1;
}

int rollDice(SnakeState& state, const Draw& draw) {
    const int c = state.currentPlayer;
    int roll = draw(1, 6);
    // Counted before the comparison below, so a threshold of 5 turns the fifth waiting roll into a
    // one; after entry the count stands still.
    if (!state.isOneTimeGoOut[c]) state.rollCount[c] += 1;
    if (roll == 1) {
        state.isOneTimeGoOut[c] = true;
    } else if (!state.isOneTimeGoOut[c] && state.rollCount[c] == state.forcedOneRoll[c]) {
        // The number drawn is replaced rather than drawn again, which keeps it at one draw per
        // roll.
        roll = 1;
        state.isOneTimeGoOut[c] = true;
    }
    state.diceValue = roll;
    return roll;
}

TurnPlan planTurn(const SnakeState& state) {
    TurnPlan plan;
    plan.seat = state.currentPlayer;
    plan.dice = state.diceValue;
    if (!validSeat(plan.seat) || state.isGameOver) return plan;
    plan.from = state.cookery_current[plan.seat];
    if (plan.from == 0 && plan.dice == 1) {
        plan.kind = TurnKind::Enter;
        plan.landing = 1;
    } else if (plan.from > 0 && plan.from + plan.dice <= kLastSquare) {
        // From 97 a 3 lands on 100, while a 4 would make 101 and leaves the plan Lost.
        plan.kind = TurnKind::Walk;
        plan.landing = plan.from + plan.dice;
    } else {
        return plan;  // not entered without a one, or past 100: the roll is lost
    }
    plan.rest = plan.landing;
    // A failed search writes -1, so effectIndex ends at -1 when neither matches. Only the landing
    // square is looked up; a ladder's top or snake's tail is not searched again.
    if ((plan.effectIndex = ladderAt(plan.landing)) >= 0) {
        plan.effect = Landing::Ladder;
        plan.rest = ladder(plan.effectIndex).top;
    } else if ((plan.effectIndex = snakeAt(plan.landing)) >= 0) {
        plan.effect = Landing::Snake;
        plan.rest = snake(plan.effectIndex).tail;
    } else if (plan.landing == kLastSquare) {
        plan.effect = Landing::Win;
    }
    return plan;
}

void applyTurn(SnakeState& state, const TurnPlan& plan) {
    if (plan.kind == TurnKind::Lost || plan.seat != state.currentPlayer || state.isGameOver) return;
    state.cookery_current[plan.seat] = plan.rest;
    if (plan.effect == Landing::Win) {
        state.winner = plan.seat;
        state.isGameOver = true;
        for (int c = 1; c <= kSeats; ++c) state.isPlayerEnable[c] = false;
    }
}

int nextSeat(const SnakeState& state, int from) {
    for (int step = 1; step <= kSeats; ++step) {
        // From 4, step 1 gives (4 - 1 + 1) % 4 + 1 = 1. Step 4 comes back to from itself, so a
        // lone player follows itself.
        const int c = (from - 1 + step) % kSeats + 1;
        if (state.isPlayerEnable[c]) return c;
    }
    return from;
}

std::array<int, kSeats> rankingOrder(const int position[kSlots], const bool takesPart[kSlots]) {
    auto above = [&](int a, int b) {
        if (takesPart[a] != takesPart[b]) return takesPart[a];
        return position[a] > position[b];
    };
    std::array<int, kSeats> order = {1, 2, 3, 4};
    auto exchangeIfAbove = [&](int earlier, int later) {
        if (above(order[later], order[earlier])) std::swap(order[earlier], order[later]);
    };
    // This pass brings the highest seat to the front. For (100, 5, 5, 7) with all taking part
    // nothing moves here; the later exchange of places 1 and 3 puts seat 4 ahead of seat 2.
    for (int j = 1; j < kSeats; ++j) exchangeIfAbove(0, j);
    exchangeIfAbove(1, 2);
    exchangeIfAbove(1, 3);
    exchangeIfAbove(2, 3);
    return order;
}

StackSlot stackSlot(int count, int i) {
    static const Point kOffsets[4][4] = {
        {{0, 0}},
        {{-10, 0}, {10, 0}},
        {{-12, 0}, {0, 0}, {12, 0}},
        {{0, 10}, {-12, -10}, {0, -10}, {12, -10}}};
    static const float kReduction[4] = {0, 0.2f, 0.34f, 0.34f};
    if (count < 1 || count > kSeats || i < 1 || i > count) return {};
    return {kOffsets[count - 1][i - 1], kReduction[count - 1]};
}

}  // namespace snakerules
