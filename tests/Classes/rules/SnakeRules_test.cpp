/*
 * Checks the snakes-and-ladders rules without a screen: board geometry, ladder and snake tables,
 * single turns, seat order, final ranking and pieces sharing a square. A turn runs through one
 * SnakeState: startGame fills it, rollDice sets the die, planTurn works out the outcome and
 * applyTurn writes it back, so the calls must come in that order. Tests that need only the middle
 * of a game set the fields directly and skip the roll. Random numbers enter through a Draw, which
 * the tests replace with a script.
 */
#include "rules/SnakeRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>

using namespace snakerules;

namespace {

// Hands out scripted values in order; fails the test when it runs dry or a value is out of range.
struct ScriptedDraw {
    // The function from draw() reads this queue through the captured this, so a test can refill it
    // between rolls, and the ScriptedDraw must outlive the functions it hands out.
    std::deque<int> values;
    Draw draw() {
        return [this](int min, int max) {
            EXPECT_FALSE(values.empty()) << "draw " << min << ".." << max << " not scripted";
            // EXPECT_FALSE does not end the test, so an empty queue still needs an answer; calling
            // front() on it would be undefined.
            if (values.empty()) return min;
            const int v = values.front();
            values.pop_front();
            EXPECT_GE(v, min);
            EXPECT_LE(v, max);
            return v;
        };
    }
};

SnakeState twoSeats(int seatA, int seatB, int computer = 0) {
    bool playing[kSlots] = {};
    playing[seatA] = playing[seatB] = true;
    // startGame takes one threshold per seat, playing or not. Ten is more rolls than any test
    // using this helper makes, so no one is forced here.
    ScriptedDraw thresholds{{10, 10, 10, 10}};
    SnakeState s;
    startGame(s, playing, computer, thresholds.draw());
    return s;
}

float distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

TEST(SnakeRules, GridRunsBackAndForthFromTheBottomLeft) {
    EXPECT_FLOAT_EQ(squareCentre(1).x, 32);
    EXPECT_FLOAT_EQ(squareCentre(1).y, 207);
    EXPECT_FLOAT_EQ(squareCentre(10).x, 607);
    EXPECT_FLOAT_EQ(squareCentre(11).x, 607);  // above square 10
    EXPECT_FLOAT_EQ(squareCentre(11).y, 282);
    EXPECT_FLOAT_EQ(squareCentre(100).x, 32);  // top left
    EXPECT_FLOAT_EQ(squareCentre(100).y, 901);
    EXPECT_EQ(squareZOrder(1), 10);
    EXPECT_EQ(squareZOrder(10), 10);
    EXPECT_EQ(squareZOrder(11), 9);
    EXPECT_EQ(squareZOrder(100), 1);
    // Consecutive squares are neighbours on the grid.
    for (int s = 1; s < kLastSquare; ++s) {
        const Point a = squareCentre(s), b = squareCentre(s + 1);
        // Steps along a row are about 64 units, (607 - 32) / 9, and the step up from 10 to 11 is
        // 75, so 85 passes neighbours but not a skipped column.
        EXPECT_LE(distance(a, b), 85.0f) << "squares " << s << " and " << s + 1;
    }
}

TEST(SnakeRules, LadderAndSnakeEndsLieOnTheirSquares) {
    const int feet[] = {4, 10, 22, 28, 45, 70, 79};
    const int tops[] = {26, 29, 41, 55, 95, 89, 81};
    for (int i = 0; i < kLadders; ++i) {
        const Ladder& l = ladder(i);
        SCOPED_TRACE(l.foot);
        EXPECT_EQ(l.foot, feet[i]);
        EXPECT_EQ(l.top, tops[i]);
        EXPECT_GT(l.top, l.foot);
        // The drawn ends may sit off centre, but by less than the 64 or so units between two
        // columns.
        EXPECT_LT(distance(l.footPoint, squareCentre(l.foot)), 40.0f);
        EXPECT_LT(distance(l.topPoint, squareCentre(l.top)), 40.0f);
        // snakeAt answers an index for snake(), or -1 for a square without a head.
        EXPECT_EQ(snakeAt(l.foot), -1) << "a square is never both a foot and a head";
    }
    const int heads[] = {31, 36, 73, 78, 92, 99};
    const int tails[] = {14, 17, 53, 41, 35, 7};
    const int points[] = {11, 11, 9, 10, 16, 16};
    for (int i = 0; i < kSnakes; ++i) {
        const Snake& s = snake(i);
        SCOPED_TRACE(s.head);
        EXPECT_EQ(s.head, heads[i]);
        EXPECT_EQ(s.tail, tails[i]);
        EXPECT_EQ(s.pointCount, points[i]);
        EXPECT_LT(distance(s.path[0], squareCentre(s.head)), 45.0f) << "the slide starts at the head";
        const Point end = s.path[s.pointCount - 1];
        // The slide must finish on the exact centre of the tail square, where the piece then
        // rests; its start need only be near the head.
        EXPECT_FLOAT_EQ(end.x, squareCentre(s.tail).x);
        EXPECT_FLOAT_EQ(end.y, squareCentre(s.tail).y);
        for (int p = 1; p < s.pointCount; ++p) EXPECT_LT(distance(s.path[p - 1], s.path[p]), 90.0f) << p;
    }
}

// Seat 1 draws threshold 5, so its first four rolls stand as thrown and the fifth becomes a one
// although the script says 6. Thresholds are drawn in seat order, which is why idle seat 4 holds
// the fourth value, 9.
TEST(SnakeRules, FirstOneEntersAndTheForcedOneComesOnTheThresholdRoll) {
    bool playing[kSlots] = {false, true, false, false, false};
    ScriptedDraw draws{{5, 7, 8, 9}};
    SnakeState s;
    startGame(s, playing, 0, draws.draw());
    EXPECT_EQ(s.forcedOneRoll[1], 5);
    EXPECT_EQ(s.forcedOneRoll[4], 9);
    draws.values = {6, 2, 3, 4};
    for (int roll = 1; roll <= 4; ++roll) {
        rollDice(s, draws.draw());
        EXPECT_EQ(planTurn(s).kind, TurnKind::Lost) << roll;
    }
    draws.values = {6};
    EXPECT_EQ(rollDice(s, draws.draw()), 1) << "fifth roll is forced to a one";
    // rollDice sets this flag before the turn is planned, so planTurn must still answer Enter with
    // the flag up.
    EXPECT_TRUE(s.isOneTimeGoOut[1]);
    const TurnPlan entry = planTurn(s);
    EXPECT_EQ(entry.kind, TurnKind::Enter);
    EXPECT_EQ(entry.rest, 1);
    applyTurn(s, entry);
    EXPECT_EQ(s.cookery_current[1], 1);
    // Once entered nothing is forced or counted again.
    draws.values = {3, 3, 3, 3, 3, 3};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(rollDice(s, draws.draw()), 3);
    EXPECT_EQ(s.rollCount[1], 5);
}

TEST(SnakeRules, AThrownOneEntersAtOnce) {
    SnakeState s = twoSeats(1, 3);
    ScriptedDraw draws{{1}};
    rollDice(s, draws.draw());
    EXPECT_TRUE(s.isOneTimeGoOut[1]);
    EXPECT_EQ(s.rollCount[1], 1);
    EXPECT_EQ(planTurn(s).kind, TurnKind::Enter);
}

// One turn of seat 1. A from of 0 is a seat still waiting, and rest is the square after any ladder
// or snake: 95 + 4 lands on 99 and rests on 7. For Lost, effect and rest are fillers that the loop
// skips.
struct MoveCase {
    int from, dice;
    TurnKind kind;
    Landing effect;
    int rest;
};

TEST(SnakeRules, WalksLaddersSnakesAndExactLanding) {
    const MoveCase cases[] = {
        {0, 6, TurnKind::Lost, Landing::Plain, 0},    // waiting seats need a one
        {1, 3, TurnKind::Walk, Landing::Ladder, 26},  // 4 -> 26
        {20, 6, TurnKind::Walk, Landing::Plain, 26},  // 26 by a plain move stays
        {75, 4, TurnKind::Walk, Landing::Ladder, 81}, // the short ladder
        {95, 4, TurnKind::Walk, Landing::Snake, 7},   // the long slide from 99
        {70, 3, TurnKind::Walk, Landing::Snake, 53},
        {97, 4, TurnKind::Lost, Landing::Plain, 0},   // past 100: no move
        {97, 3, TurnKind::Walk, Landing::Win, 100},
        {99, 1, TurnKind::Walk, Landing::Win, 100},
        {94, 6, TurnKind::Walk, Landing::Win, 100},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " + " << c.dice);
        SnakeState s = twoSeats(1, 2);
        s.cookery_current[1] = c.from;
        // The flag has to agree with the position, because rollDice, which normally sets it, is
        // not called here.
        s.isOneTimeGoOut[1] = c.from > 0;
        s.diceValue = c.dice;
        const TurnPlan plan = planTurn(s);
        EXPECT_EQ(plan.kind, c.kind);
        if (c.kind == TurnKind::Lost) continue;
        EXPECT_EQ(plan.landing, c.from + c.dice);
        EXPECT_EQ(plan.effect, c.effect);
        EXPECT_EQ(plan.rest, c.rest);
        applyTurn(s, plan);
        EXPECT_EQ(s.cookery_current[1], c.rest);
        EXPECT_EQ(s.isGameOver, c.effect == Landing::Win);
    }
}

TEST(SnakeRules, TheSlideFrom99FollowsFifteenPointsAndEndsOnSeven) {
    const Snake& s = snake(snakeAt(99));
    EXPECT_EQ(s.pointCount, 16);
    EXPECT_FLOAT_EQ(s.path[0].x, 95);
    EXPECT_FLOAT_EQ(s.path[0].y, 892);
    EXPECT_FLOAT_EQ(s.path[15].x, squareCentre(7).x);
    EXPECT_FLOAT_EQ(s.path[15].y, squareCentre(7).y);
}

TEST(SnakeRules, AWinTakesEverySeatOut) {
    SnakeState s = twoSeats(2, 4);
    s.currentPlayer = 4;
    s.cookery_current[4] = 98;
    s.diceValue = 2;
    applyTurn(s, planTurn(s));
    EXPECT_EQ(s.winner, 4);
    EXPECT_TRUE(s.isGameOver);
    // The winner's own seat goes out too, so the result has to be read from winner and not from
    // the enabled seats.
    for (int c = 1; c <= kSeats; ++c) EXPECT_FALSE(s.isPlayerEnable[c]);
    EXPECT_EQ(planTurn(s).kind, TurnKind::Lost) << "nothing moves once the game is won";
}

TEST(SnakeRules, TurnOrderSkipsSeatsThatDoNotPlayAndTheComputerNeverStarts) {
    SnakeState s = twoSeats(2, 4);
    EXPECT_EQ(s.currentPlayer, 2);
    EXPECT_EQ(nextSeat(s, 2), 4);
    EXPECT_EQ(nextSeat(s, 4), 2);
    SnakeState vs = twoSeats(1, 3, 1);
    EXPECT_EQ(vs.currentPlayer, 3) << "the human rolls first though the computer's colour is lower";
    SnakeState none;
    // The search must give up after a full round and answer the seat it was given, or it would
    // never end.
    EXPECT_EQ(nextSeat(none, 3), 3) << "no seat playing: the search stops";
}

// Index 0 of both arrays is unused so that seat numbers index them directly; order lists seats
// from first place to last.
struct RankCase {
    const char* what;
    int position[5];
    bool takesPart[5];
    std::array<int, 4> order;
};

TEST(SnakeRules, RankingOrder) {
    const RankCase cases[] = {
        {"four seats, ties keep the procedure's order", {0, 100, 5, 5, 7}, {false, true, true, true, true}, {1, 4, 3, 2}},
        {"seats 1 and 3, seat 3 not entered", {0, 100, 0, 0, 0}, {false, true, false, true, false}, {1, 3, 2, 4}},
        {"winner on seat 4", {0, 30, 12, 0, 100}, {false, true, true, false, true}, {4, 1, 2, 3}},
        {"seats 2 and 4", {0, 0, 60, 0, 100}, {false, false, true, false, true}, {4, 2, 3, 1}},
    };
    for (const RankCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Playing seats come first, by falling position. In the first row seat 1 leads on 100,
        // seat 4 follows on 7, and the tie on 5 puts 3 before 2. In the second, seat 3 on 0 still
        // ranks above the idle seats 2 and 4.
        EXPECT_EQ(rankingOrder(c.position, c.takesPart), c.order);
    }
}

// The first argument is how many pieces share the square, the second which of them, counted from
// 1.
TEST(SnakeRules, StackingOffsetsAndReductions) {
    EXPECT_FLOAT_EQ(stackSlot(1, 1).reduction, 0);
    EXPECT_FLOAT_EQ(stackSlot(2, 1).offset.x, -10);
    EXPECT_FLOAT_EQ(stackSlot(2, 2).offset.x, 10);
    EXPECT_FLOAT_EQ(stackSlot(2, 2).reduction, 0.2f);
    EXPECT_FLOAT_EQ(stackSlot(3, 3).offset.x, 12);
    EXPECT_FLOAT_EQ(stackSlot(3, 1).reduction, 0.34f);
    EXPECT_FLOAT_EQ(stackSlot(4, 1).offset.y, 10);
    EXPECT_FLOAT_EQ(stackSlot(4, 4).offset.x, 12);
    EXPECT_FLOAT_EQ(stackSlot(4, 4).offset.y, -10);
    EXPECT_FLOAT_EQ(stackSlot(5, 1).reduction, 0) << "out of range answers the plain slot";
}

}  // namespace
