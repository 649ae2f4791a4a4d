/*
 * Drives the rules from dice to finishing order on GameState values, with random draws either
 * scripted or taken from a fixed-seed generator. After startGame a turn runs through rollDice,
 * offerTokens, planMove and applyMove, and passTurn follows unless the plan grants another roll.
 * planMove describes the steps, captures and outcome; applyMove writes them to the state and
 * refuses a plan that no longer fits. Most tests build single positions with freshGame and put,
 * and the last one plays whole random games on several boards.
 */
#include "rules/LudoRules.h"
#include "boards/PlayArea_5_PL.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

namespace {

using ludo::AfterMove;
using ludo::MoveCase;
using ludo::Place;

const ludo::BoardDescription& board4() { return ludo::fourColourBoard(); }

// Hands out scripted values and records the range of every draw.
class ScriptedRandom : public ludo::RandomSource {
public:
    explicit ScriptedRandom(std::vector<int> values) : values_(values.begin(), values.end()) {}
    int nextInt(int min, int max) override {
        ranges.emplace_back(min, max);
        // Running out of script is no failure here, so tests that care about the number of draws
        // compare ranges or check left().
        if (values_.empty()) return min;
        const int v = values_.front();
        values_.pop_front();
        return v;
    }
    size_t left() const { return values_.size(); }
    std::vector<std::pair<int, int>> ranges;

private:
    std::deque<int> values_;
};

// Starts a game on the four-colour board with every forced-six threshold at the same value.
// startGame draws four thresholds whatever the number of colours, hence the four scripted values.
// The default of 6 is the highest it can draw, which keeps forced sixes out of the way of tests
// that are not about them.
ludo::GameState freshGame(std::vector<int> colours, int forced = 6) {
    bool playing[ludo::kSlots] = {};
    for (int c : colours) playing[c] = true;
    std::vector<int> thresholds(4, forced);
    ScriptedRandom random(thresholds);
    ludo::GameState state;
    ludo::startGame(state, board4(), playing, static_cast<int>(colours.size()), random);
    return state;
}

// Position and tag go together: 0 with tag 0 is base, 1 to 52 with tag 0 is the track, and -1
// makes the tag the column step, 6 being home. finishedCookery is not updated, so a test that
// depends on that count sets it itself.
void put(ludo::GameState& s, int colour, int token, int position, int tag = 0) {
    s.cookery_current[colour][token] = position;
    s.cookery_tag[colour][token] = tag;
}

// Colours 2 and 4 play, yet a threshold is drawn for each of the four, so the number of draws does
// not depend on who plays. With nobody playing the turn falls back to colour 1.
TEST(LudoRulesStart, DrawsAThresholdPerColourInOrderAndTheFirstPlayingColourRolls) {
    bool playing[ludo::kSlots] = {false, false, true, false, true};
    ScriptedRandom random({2, 3, 4, 5});
    ludo::GameState state;
    ludo::startGame(state, board4(), playing, 2, random);
    EXPECT_EQ(random.ranges, (std::vector<std::pair<int, int>>{{2, 6}, {2, 6}, {2, 6}, {2, 6}}));
    EXPECT_EQ(state.forcedSixRoll[1], 2);
    EXPECT_EQ(state.forcedSixRoll[4], 5);
    EXPECT_EQ(state.currentPlayer, 2);
    EXPECT_EQ(state.diceValue, 1);

    bool none[ludo::kSlots] = {};
    ScriptedRandom again({2, 2, 2, 2});
    ludo::startGame(state, board4(), none, 0, again);
    EXPECT_EQ(state.currentPlayer, 1);
}

// One roll of colour 1 from a prepared state. ranges lists the draws rollDice must ask for, so a
// row fixes their order as well as the result.
struct DiceCase {
    const char* story;
    bool allInBase;
    int sixCount;
    int rollCountBefore;
    int forced;
    bool wentOut;
    std::vector<int> draws;
    int expected;
    std::vector<std::pair<int, int>> ranges;
    bool wentOutAfter;
    int rollCountAfter;
    int sixCountAfter;
};

// The base help draws from 1 to 10 and 5 or more means a six; otherwise a plain draw follows. In
// the forced row the help draw 1 fails, the plain draw gives 2, and rollCount reaches the
// threshold 2, so the result becomes a six. rollCount grows only while isOneTimeGoOut is unset,
// and a six sets that flag. With sixCount already at 2, sixes are redrawn: 6, 6, 4 gives 4 and
// clears the count.
TEST(LudoRulesDice, DrawsInTheFixedOrder) {
    const std::vector<DiceCase> cases = {
        {"all in base, help draw above 4 gives a six", true, 0, 0, 6, false, {5}, 6, {{1, 10}}, true, 0, 0},
        {"all in base, help draw of 4 falls back to a plain draw", true, 0, 0, 6, false, {4, 3}, 3, {{1, 10}, {1, 6}}, false, 1, 0},
        {"a token out: one plain draw", false, 0, 0, 6, false, {2}, 2, {{1, 6}}, false, 1, 0},
        {"a plain six counts, then lets the colour out", false, 0, 0, 6, false, {6}, 6, {{1, 6}}, true, 1, 0},
        {"forced six on the threshold roll", true, 0, 1, 2, false, {1, 2}, 6, {{1, 10}, {1, 6}}, true, 2, 0},
        {"no forcing once out", false, 0, 1, 2, true, {3}, 3, {{1, 6}}, true, 1, 0},
        {"third six is redrawn until it is not a six", false, 2, 0, 6, true, {6, 6, 4}, 4, {{1, 6}, {1, 6}, {1, 6}}, true, 0, 0},
        {"third-six rule resets the count on a plain roll too", false, 2, 0, 6, true, {3}, 3, {{1, 6}}, true, 0, 0},
        {"a six from the base help is redrawn as a third six", true, 2, 0, 6, true, {7, 6, 5}, 5, {{1, 10}, {1, 6}, {1, 6}}, true, 0, 0},
    };
    for (const DiceCase& c : cases) {
        SCOPED_TRACE(c.story);
        ludo::GameState s = freshGame({1, 3}, c.forced);
        if (!c.allInBase) put(s, 1, 2, 7);
        s.sixCount = c.sixCount;
        s.rollCount[1] = c.rollCountBefore;
        s.isOneTimeGoOut[1] = c.wentOut;
        ScriptedRandom random(c.draws);
        EXPECT_EQ(ludo::rollDice(s, random), c.expected);
        EXPECT_EQ(s.diceValue, c.expected);
        EXPECT_EQ(random.ranges, c.ranges);
        EXPECT_EQ(random.left(), 0u);
        EXPECT_EQ(s.isOneTimeGoOut[1], c.wentOutAfter);
        EXPECT_EQ(s.rollCount[1], c.rollCountAfter);
        EXPECT_EQ(s.sixCount, c.sixCountAfter);
    }
}

// offerTokens is what counts a six, not rollDice, so each roll is followed by an offer here. The 3
// in between does not clear the count, and the fourth roll draws 6, drops it and takes 2.
TEST(LudoRulesDice, SixesCountPerTurnAndTheTurnResetsThem) {
    ludo::GameState s = freshGame({1, 3});
    s.isOneTimeGoOut[1] = true;
    put(s, 1, 1, 5);
    ScriptedRandom random({6, 3, 6, 6, 2});
    ludo::offerTokens(s, ludo::rollDice(s, random));  // 6
    ludo::offerTokens(s, ludo::rollDice(s, random));  // 3 (a capture would roll again)
    ludo::offerTokens(s, ludo::rollDice(s, random));  // 6: the second six of the turn
    EXPECT_EQ(s.sixCount, 2);
    EXPECT_EQ(ludo::rollDice(s, random), 2);  // the six is redrawn
    EXPECT_EQ(s.sixCount, 0);
    // The redraw left the count at 0, so it is raised first to make the reset by passTurn visible.
    s.sixCount = 1;
    ludo::passTurn(s);
    EXPECT_EQ(s.sixCount, 0);
    EXPECT_EQ(s.currentPlayer, 3);
}

TEST(LudoRulesDice, AllInBaseGivesASixTwoThirdsOfTheTime) {
    struct Lcg : ludo::RandomSource {
        uint64_t x = 12345;
        int nextInt(int min, int max) override {
            x = x * 6364136223846793005ULL + 1442695040888963407ULL;
            return min + static_cast<int>((x >> 33) % static_cast<uint64_t>(max - min + 1));
        }
    } random;
    int sixes = 0;
    const int rolls = 30000;
    for (int i = 0; i < rolls; ++i) {
        ludo::GameState s = freshGame({1, 2});
        s.isOneTimeGoOut[1] = true;  // no forcing: the help alone
        if (ludo::rollDice(s, random) == 6) ++sixes;
    }
    EXPECT_NEAR(static_cast<double>(sixes) / rolls, 2.0 / 3.0, 0.015);
}

// Tokens not listed stay in base. Bit k stands for token k and bit 0 is unused, so 0b11110 offers
// all four.
struct MovableCase {
    const char* story;
    std::vector<std::vector<int>> tokens;  // {token, position, tag}
    int dice;
    int expected;  // bits 1 << k
};

// A column token may move only if step plus dice is at most 6: from step 4 a 2 reaches home, while
// a 3 would make 7. Removed tokens have position 0 like those in base, so only the tag -5 keeps a
// six from offering them.
TEST(LudoRulesMovable, WhichTokensAreOffered) {
    const std::vector<MovableCase> cases = {
        {"all in base with a six: all four", {}, 6, 0b11110},
        {"all in base without a six: none", {}, 5, 0},
        {"one out and three in base with a six: four", {{2, 20, 0}}, 6, 0b11110},
        {"one out without a six: only it", {{2, 20, 0}}, 3, 0b00100},
        {"column step 4 with a 1 or a 2", {{1, -1, 4}}, 2, 0b00010},
        {"column step 4 with a 3 overshoots", {{1, -1, 4}}, 3, 0},
        {"step 5 moves only on a 1", {{1, -1, 5}, {2, -1, 5}, {3, -1, 6}, {4, -1, 6}}, 1, 0b00110},
        {"three home and one on step 3 with a six: none", {{1, -1, 6}, {2, -1, 6}, {3, -1, 6}, {4, -1, 3}}, 6, 0},
        {"removed tokens never move", {{1, 0, -5}, {2, 0, -5}, {3, 0, -5}, {4, 0, -5}}, 6, 0},
    };
    for (const MovableCase& c : cases) {
        SCOPED_TRACE(c.story);
        ludo::GameState s = freshGame({1, 3});
        for (const auto& t : c.tokens) put(s, 1, t[0], t[1], t[2]);
        EXPECT_EQ(ludo::movableTokens(s, 1, c.dice), c.expected);
    }
    ludo::GameState s = freshGame({1, 3});
    EXPECT_EQ(ludo::movableTokens(s, 0, 6), 0);
    EXPECT_EQ(ludo::movableTokens(s, 1, 7), 0);
}

// steps names the places the token passes, in order; toPosition and toTag are the stored form of
// the last one. The index of a place is the square on the track, the step in the column and the
// spot at the finish.
struct MoveCaseRow {
    const char* story;
    int colour;
    int position;
    int tag;
    int dice;
    MoveCase kind;
    std::vector<std::pair<Place::Kind, int>> steps;
    int toPosition;
    int toTag;
    AfterMove after;
};

// Square 50 with a six shows the change of numbering for colour 1, whose last square is 51: one
// step on the track, then column steps 1 to 5, stored as position -1 with tag 5. An entry is a
// single step although it takes a six. Reaching home grants another roll even without a six, as
// from step 4 with a 2.
TEST(LudoRulesMoves, EveryCase) {
    using K = Place::Kind;
    const std::vector<MoveCaseRow> cases = {
        {"entry on a six", 1, 0, 0, 6, MoveCase::Entry, {{K::Track, 1}}, 1, 0, AfterMove::RollAgain},
        {"entry of colour 3", 3, 0, 0, 6, MoveCase::Entry, {{K::Track, 27}}, 27, 0, AfterMove::RollAgain},
        {"track move without a six passes", 1, 3, 0, 4, MoveCase::Track, {{K::Track, 4}, {K::Track, 5}, {K::Track, 6}, {K::Track, 7}}, 7, 0, AfterMove::PassTurn},
        {"track wraps after 52", 4, 52, 0, 3, MoveCase::Track, {{K::Track, 1}, {K::Track, 2}, {K::Track, 3}}, 3, 0, AfterMove::PassTurn},
        {"square 50 with a six ends on step 5", 1, 50, 0, 6, MoveCase::Track,
         {{K::Track, 51}, {K::Column, 1}, {K::Column, 2}, {K::Column, 3}, {K::Column, 4}, {K::Column, 5}}, -1, 5, AfterMove::RollAgain},
        {"colour 2 turns into its column after 12", 2, 10, 0, 4, MoveCase::Track, {{K::Track, 11}, {K::Track, 12}, {K::Column, 1}, {K::Column, 2}}, -1, 2, AfterMove::PassTurn},
        {"landing on the last square stays on the track", 2, 10, 0, 2, MoveCase::Track, {{K::Track, 11}, {K::Track, 12}}, 12, 0, AfterMove::PassTurn},
        {"last square with a six reaches home", 1, 51, 0, 6, MoveCase::LastSquare,
         {{K::Column, 1}, {K::Column, 2}, {K::Column, 3}, {K::Column, 4}, {K::Column, 5}, {K::Finish, 1}}, -1, 6, AfterMove::RollAgain},
        {"last square with a 2", 1, 51, 0, 2, MoveCase::LastSquare, {{K::Column, 1}, {K::Column, 2}}, -1, 2, AfterMove::PassTurn},
        {"column step 4 with a 2: exactly home, roll again", 1, -1, 4, 2, MoveCase::Column, {{K::Column, 5}, {K::Finish, 1}}, -1, 6, AfterMove::RollAgain},
        {"column step 1 with a 3", 1, -1, 1, 3, MoveCase::Column, {{K::Column, 2}, {K::Column, 3}, {K::Column, 4}}, -1, 4, AfterMove::PassTurn},
    };
    for (const MoveCaseRow& c : cases) {
        SCOPED_TRACE(c.story);
        ludo::GameState s = freshGame({1, 2, 3, 4});
        put(s, c.colour, 1, c.position, c.tag);
        // Colour 1 is on turn in a fresh game, yet the rows of colours 2 to 4 get valid plans:
        // planMove goes by the colour it is given and leaves the turn order to the caller.
        const ludo::MovePlan plan = ludo::planMove(board4(), s, c.colour, 1, c.dice);
        ASSERT_TRUE(plan.valid);
        EXPECT_EQ(plan.kind, c.kind);
        ASSERT_EQ(plan.stepCount, static_cast<int>(c.steps.size()));
        for (int i = 0; i < plan.stepCount; ++i) {
            EXPECT_EQ(plan.steps[i].place.kind, c.steps[i].first) << "step " << i;
            EXPECT_EQ(plan.steps[i].place.index, c.steps[i].second) << "step " << i;
            const bool home = c.steps[i].first == K::Finish;
            EXPECT_EQ(plan.steps[i].sound, home ? ludo::StepSound::Achievement : ludo::StepSound::ToolsPicked);
        }
        EXPECT_EQ(plan.toPosition, c.toPosition);
        EXPECT_EQ(plan.toTag, c.toTag);
        EXPECT_EQ(plan.after, c.after);
        EXPECT_EQ(plan.rest.kind, c.steps.back().first);
        ASSERT_TRUE(ludo::applyMove(s, plan));
        EXPECT_EQ(s.cookery_current[c.colour][1], c.toPosition);
        EXPECT_EQ(s.cookery_tag[c.colour][1], c.toTag);
    }
}

// A plan holds only for the position it was made from. After the first applyMove the token is on
// step 5, so the same plan is refused instead of moving it twice.
TEST(LudoRulesMoves, RefusesWhatMayNotMoveAndStalePlans) {
    ludo::GameState s = freshGame({1, 3});
    EXPECT_FALSE(ludo::planMove(board4(), s, 1, 1, 5).valid);  // base without a six
    EXPECT_FALSE(ludo::planMove(board4(), s, 2, 1, 6).valid);  // colour not playing
    EXPECT_FALSE(ludo::planMove(board4(), s, 1, 0, 6).valid);
    EXPECT_FALSE(ludo::planMove(board4(), s, 1, 5, 6).valid);
    EXPECT_FALSE(ludo::planMove(board4(), s, 9, 1, 6).valid);
    put(s, 1, 1, -1, 4);
    EXPECT_FALSE(ludo::planMove(board4(), s, 1, 1, 3).valid);  // overshoot
    const ludo::MovePlan plan = ludo::planMove(board4(), s, 1, 1, 1);
    ASSERT_TRUE(ludo::applyMove(s, plan));
    EXPECT_FALSE(ludo::applyMove(s, plan));  // the token has moved on
}

TEST(LudoRulesMoves, FinishingSpotsFollowTheOrderOfArrival) {
    ludo::GameState s = freshGame({1, 3});
    put(s, 1, 1, -1, 6);
    put(s, 1, 2, -1, 6);
    // Keeps the count in step with the two tokens put home by hand; with two there, the next
    // arrival gets spot 3.
    s.finishedCookery[1] = 2;
    put(s, 1, 3, -1, 5);
    const ludo::MovePlan plan = ludo::planMove(board4(), s, 1, 3, 1);
    EXPECT_EQ(plan.finishSpot, 3);
    EXPECT_EQ(board4().pointOf(1, plan.rest).x, 343);
    EXPECT_EQ(board4().pointOf(1, plan.rest).y, 517);
    EXPECT_EQ(board4().zOrderOf(1, plan.rest), 11);
}

// The mover goes from 2 to 5 and catches both tokens of colour 3, listed by token number. The
// capture grants another roll although the dice shows 3.
TEST(LudoRulesCaptures, UnsafeLandingSendsEveryOtherColoursTokenBack) {
    ludo::GameState s = freshGame({1, 2, 3, 4});
    put(s, 1, 1, 2);
    put(s, 3, 1, 5);
    put(s, 3, 2, 5);
    put(s, 1, 2, 5);  // own tokens are never captured
    ludo::MovePlan plan = ludo::planMove(board4(), s, 1, 1, 3);
    ASSERT_EQ(plan.captureCount, 2);
    EXPECT_EQ(plan.after, AfterMove::RollAgain);
    EXPECT_EQ(plan.captures[0].colour, 3);
    EXPECT_EQ(plan.captures[0].token, 1);
    EXPECT_EQ(plan.captures[1].token, 2);
    // Colour 3 caught on 5 walks 4, 3, 2, 1, 52, ... down to its start square 27.
    EXPECT_EQ(plan.captures[0].squares, 30);
    // j = 1 is already the square behind the one where the token was caught, so j = squares is the
    // start square itself: 5 - 30 + 52 = 27.
    std::vector<int> path;
    for (int j = 1; j <= plan.captures[0].squares; ++j) path.push_back(ludo::walkBackSquare(board4(), plan.captures[0], j));
    EXPECT_EQ(std::vector<int>(path.begin(), path.begin() + 6), (std::vector<int>{4, 3, 2, 1, 52, 51}));
    EXPECT_EQ(path.back(), 27);
    ASSERT_TRUE(ludo::applyMove(s, plan));
    EXPECT_EQ(s.cookery_current[3][1], 0);
    EXPECT_EQ(s.cookery_tag[3][2], 0);
    EXPECT_EQ(s.cookery_current[1][2], 5);
}

// Position -1 counts as safe, so a move ending in the column or at home cannot capture, although
// tokens of different colours share that value there.
TEST(LudoRulesCaptures, SafeSquaresAndTheColumnCaptureNothing) {
    for (int safe : {1, 9, 14, 22, 27, 35, 40, 48}) EXPECT_TRUE(board4().isSafe(safe)) << safe;
    for (int unsafe : {2, 5, 13, 52}) EXPECT_FALSE(board4().isSafe(unsafe)) << unsafe;
    EXPECT_TRUE(board4().isSafe(-1));

    ludo::GameState s = freshGame({1, 2});
    put(s, 1, 1, 6);
    put(s, 2, 1, 9);
    ludo::MovePlan plan = ludo::planMove(board4(), s, 1, 1, 3);
    EXPECT_EQ(plan.captureCount, 0);
    EXPECT_EQ(plan.after, AfterMove::PassTurn);

    // Entering colour 2's start square beside colour 1 captures nothing either.
    put(s, 1, 2, 14);
    plan = ludo::planMove(board4(), s, 2, 2, 6);
    EXPECT_EQ(plan.kind, MoveCase::Entry);
    EXPECT_EQ(plan.captureCount, 0);
}

// The length is the square minus the start square, plus 52 when that is negative: colour 2 starts
// on 14, so from 10 it walks 10 - 14 + 52 = 48 squares. The longest walk, 51, begins on the square
// just before the start.
TEST(LudoRulesCaptures, WalkBackLengthIsTheDistanceToTheStartSquare) {
    struct Row {
        int colour, square, squares, first;
    } rows[] = {{1, 2, 1, 1}, {2, 15, 1, 14}, {2, 10, 48, 9}, {4, 39, 51, 38}, {1, 52, 51, 51}};
    for (const Row& r : rows) {
        ludo::Capture caught{r.colour, 1, r.square, 0};
        ludo::GameState s = freshGame({1, 2, 3, 4});
        put(s, r.colour, 1, r.square);
        // Another colour is placed one square behind, so a roll of 1 lands on the token. In none
        // of the rows is that the mover's last square, from where it would turn into its column
        // instead.
        const int mover = r.colour == 1 ? 2 : 1;
        put(s, mover, 1, r.square - 1 >= 1 ? r.square - 1 : 52);
        const ludo::MovePlan plan = ludo::planMove(board4(), s, mover, 1, 1);
        ASSERT_EQ(plan.captureCount, 1) << r.square;
        caught.squares = plan.captures[0].squares;
        EXPECT_EQ(caught.squares, r.squares) << r.square;
        EXPECT_EQ(ludo::walkBackSquare(board4(), caught, 1), r.first);
        EXPECT_EQ(ludo::walkBackSquare(board4(), caught, caught.squares), board4().startSquare[r.colour]);
    }
}

// count is the number of tokens on the square and i the place among them, from 1. reduction is how
// much smaller they are shown: two tokens stand 10 to the left and right, each reduced by 0.2.
// With sixteen, the last two places share an offset.
TEST(LudoRulesStacking, OffsetsAndReductionsUpToSixteen) {
    struct Row {
        int count, i;
        float dx, dy, reduction;
    } rows[] = {
        {1, 1, 0, 0, 0},        {2, 1, -10, 0, 0.2f},   {2, 2, 10, 0, 0.2f},     {3, 3, 12, 0, 0.34f},
        {4, 1, 0, 10, 0.34f},   {5, 2, 10, 10, 0.34f},  {6, 4, -12, -10, 0.34f}, {7, 7, 0, -12, 0.36f},
        {8, 8, 10, -12, 0.36f}, {9, 9, 12, -12, 0.36f}, {10, 10, 0, -14, 0.38f}, {11, 10, -10, -14, 0.38f},
        {12, 12, 13, -14, 0.38f}, {13, 13, 0, -14, 0.44f}, {14, 14, 10, -14, 0.44f}, {15, 15, 13, -14, 0.44f},
        {16, 15, 13, -14, 0.48f}, {16, 16, 13, -14, 0.48f}, {16, 1, -13, 14, 0.48f},
    };
    for (const Row& r : rows) {
        const ludo::StackSlot slot = ludo::stackSlot(board4(), r.count, r.i);
        EXPECT_EQ(slot.offset.x, r.dx) << r.count << "/" << r.i;
        EXPECT_EQ(slot.offset.y, r.dy) << r.count << "/" << r.i;
        EXPECT_FLOAT_EQ(slot.reduction, r.reduction) << r.count;
    }
    // A crowd past sixteen (only on the larger boards) stands on the square at full size.
    const ludo::StackSlot crowd = ludo::stackSlot(board4(), 18, 3);
    EXPECT_EQ(crowd.offset.x, 0);
    EXPECT_EQ(crowd.reduction, 0);

    ludo::GameState s = freshGame({1, 2, 3, 4});
    put(s, 4, 2, 9);
    put(s, 1, 3, 9);
    put(s, 2, 1, 9);
    ludo::TokenRef found[ludo::kMaxColours * ludo::kTokens];
    ASSERT_EQ(ludo::tokensOnSquare(s, 9, found), 3);
    EXPECT_EQ(found[0].colour, 1);
    EXPECT_EQ(found[1].colour, 2);
    EXPECT_EQ(found[2].colour, 4);
    // Position 0 is base and no square: the 13 tokens still there must not be reported as a crowd.
    EXPECT_EQ(ludo::tokensOnSquare(s, 0, found), 0);
}

// The search goes upward from the current colour and wraps, so with 2 and 4 playing the turns
// after 2 are 4, 2, 4. Removing a colour also marks its tokens and lowers TotalNoPlayer, and a
// second removal returns false, so the total drops only once.
TEST(LudoRulesTurns, CycleSkipsColoursThatAreNotPlaying) {
    struct Row {
        std::vector<int> playing;
        int from;
        std::vector<int> expected;
    } rows[] = {
        {{2, 4}, 2, {4, 2, 4}},
        {{1, 3}, 1, {3, 1, 3}},
        {{1, 2, 3, 4}, 3, {4, 1, 2}},
    };
    for (const Row& r : rows) {
        ludo::GameState s = freshGame(r.playing);
        s.currentPlayer = r.from;
        for (int expected : r.expected) {
            ludo::passTurn(s);
            EXPECT_EQ(s.currentPlayer, expected);
        }
    }
    ludo::GameState s = freshGame({1, 2, 3, 4});
    ASSERT_TRUE(ludo::removeColour(s, 2));
    EXPECT_FALSE(ludo::removeColour(s, 2));
    EXPECT_EQ(s.TotalNoPlayer, 3);
    EXPECT_EQ(s.cookery_tag[2][4], ludo::kRemovedTag);
    EXPECT_EQ(ludo::nextPlayer(s, 1), 3);
    s.isPlayerEnable[3] = false;  // finished
    EXPECT_EQ(ludo::nextPlayer(s, 1), 4);
    // With nobody left the search ends instead of cycling for ever.
    ludo::GameState none = freshGame({});
    none.currentPlayer = 2;
    ludo::passTurn(none);
    EXPECT_EQ(none.currentPlayer, 2);
}

// With three colours only one is left once two are home, so the second completion ends the game.
// The same applyMove writes the remaining colour into the last place, and from then on passTurn
// keeps the current player and planMove refuses even an entry on a six.
TEST(LudoRulesFinishing, ThreeColourGameEndsWhenTheSecondColourCompletes) {
    ludo::GameState s = freshGame({1, 2, 4});
    auto bringHome = [&](int colour) {
        for (int k = 1; k <= 3; ++k) put(s, colour, k, -1, 6);
        s.finishedCookery[colour] = 3;
        put(s, colour, 4, -1, 5);
        return ludo::planMove(board4(), s, colour, 4, 1);
    };
    ludo::MovePlan first = bringHome(4);
    // A token reaching home otherwise rolls again, but a complete colour has nothing left to move,
    // so this outcome takes precedence.
    EXPECT_EQ(first.after, AfterMove::ColourCompletes);
    EXPECT_EQ(first.finishingPlace, 1);
    EXPECT_FALSE(first.gameEnds);
    ASSERT_TRUE(ludo::applyMove(s, first));
    EXPECT_FALSE(s.isPlayerEnable[4]);
    EXPECT_EQ(s.finishedPlayers, 1);

    ludo::MovePlan second = bringHome(1);
    EXPECT_TRUE(second.gameEnds);
    EXPECT_EQ(second.lastColour, 2);
    ASSERT_TRUE(ludo::applyMove(s, second));
    EXPECT_TRUE(s.isGameOver);
    EXPECT_EQ(s.finishingOrder[1], 4);
    EXPECT_EQ(s.finishingOrder[2], 1);
    EXPECT_EQ(s.finishingOrder[3], 2);
    EXPECT_FALSE(s.isPlayerEnable[2]);
    const int before = s.currentPlayer;
    ludo::passTurn(s);
    EXPECT_EQ(s.currentPlayer, before);
    EXPECT_FALSE(ludo::planMove(board4(), s, 2, 1, 6).valid);
}

TEST(LudoBoardSeats, AColourCanTakeAnotherSeatsPlaces) {
    // The index is the colour and the value the seat it takes; 0 keeps the colour's own seat, as
    // for colour 2.
    int seat[ludo::kSlots] = {0, 3, 0, 1, 0};  // colour 1 sits where 3 does and 3 where 1 does
    const ludo::BoardDescription seated = ludo::withSeats(board4(), seat);
    EXPECT_EQ(seated.startSquare[1], 27);
    EXPECT_EQ(seated.lastSquare[3], 51);
    EXPECT_EQ(seated.cookeryBasePos[3][1].x, 85);
    EXPECT_EQ(seated.pointOf(3, {Place::Column, 1}).y, 304);
    EXPECT_EQ(seated.zOrderOf(1, {Place::Finish, 1}), 8);
    EXPECT_EQ(seated.dicePos[3].y, 202);
    EXPECT_EQ(seated.startSquare[2], 14);
    EXPECT_EQ(seated.squarePos[1].x, board4().squarePos[1].x);
}

// Column steps and finishing spots share the tables with the track. In squarePos, step n is at 80
// + 20 * colour + n and spot n at 85 + 20 * colour + n, so colour 2 has its steps at 121 to 125
// and its spots from 126. squareZOrder has the same layout 20 entries higher: step 3 of colour 2
// is at 123 in the first table and 143 in the second.
TEST(LudoBoardGeometry, PlaceTablesFollowTheirIndexFormulas) {
    const ludo::BoardDescription& b = board4();
    EXPECT_EQ(b.squarePos[12].x, 20);
    EXPECT_EQ(b.squarePos[12].y, 558);
    EXPECT_EQ(b.squareZOrder[12], 8);
    EXPECT_EQ(b.squareZOrder[24], 1);
    EXPECT_EQ(b.squareZOrder[50], 17);
    EXPECT_EQ(b.squarePos[80 + 20 * 2 + 3].x, 148);   // colour 2, step 3
    EXPECT_EQ(b.squareZOrder[100 + 20 * 3 + 1], 2);   // colour 3, step 1
    EXPECT_EQ(b.squarePos[85 + 20 * 4 + 2].x, 368);   // colour 4, second spot
    EXPECT_EQ(b.squareZOrder[105 + 20 * 1 + 1], 10);  // colour 1, first spot
    EXPECT_EQ(b.pointOf(2, {Place::Base, 3}).y, 789);
    EXPECT_EQ(b.zOrderOf(2, {Place::Base, 3}), 1);
}

}  // namespace

namespace {

// Random legal games on every board end, with every token always in a place that exists and
// the finishing order naming each playing colour once.
TEST(LudoRulesGames, RandomGamesOnEveryBoardEndWithEveryTokenInAValidPlace) {
    struct Lcg : ludo::RandomSource {
        uint64_t x = 99;
        int nextInt(int min, int max) override {
            x = x * 6364136223846793005ULL + 1442695040888963407ULL;
            return min + static_cast<int>((x >> 33) % static_cast<uint64_t>(max - min + 1));
        }
    } random;
    const ludo::BoardDescription five = PlayArea_5_PL::starBoard(5);
    const ludo::BoardDescription six = PlayArea_5_PL::starBoard(6);
    struct Case {
        const ludo::BoardDescription* board;
        std::vector<int> playing;
    } cases[] = {{&board4(), {1, 3}}, {&board4(), {2, 3, 4}}, {&board4(), {1, 2, 3, 4}}, {&five, {1, 2, 3, 4, 5}},
                 {&six, {1, 2, 3, 4, 5, 6}}, {&six, {2, 5}}};
    for (const Case& c : cases) {
        const ludo::BoardDescription& b = *c.board;
        for (int game = 0; game < 20; ++game) {
            bool playing[ludo::kSlots] = {};
            for (int colour : c.playing) playing[colour] = true;
            ludo::GameState s;
            ludo::startGame(s, b, playing, static_cast<int>(c.playing.size()), random);
            int moves = 0;
            // The limit counts moves made, so a game that drags on past 20000 stops and fails the
            // isGameOver check below.
            while (!s.isGameOver && moves < 20000) {
                const int dice = ludo::rollDice(s, random);
                ASSERT_GE(dice, 1);
                ASSERT_LE(dice, 6);
                const int offered = ludo::offerTokens(s, dice);
                // A roll that no token can use passes the turn without a plan. Leaving here also
                // keeps the loop below from searching an empty mask for ever.
                if (offered == 0) {
                    ludo::passTurn(s);
                    continue;
                }
                // Bit 0 is not an offered token, so starting from 0 forces a first draw; numbers
                // are then drawn until an offered one comes up.
                int token = 0;
                while (!(offered & (1 << token))) token = random.nextInt(1, 4);
                const ludo::MovePlan plan = ludo::planMove(b, s, s.currentPlayer, token, dice);
                ASSERT_TRUE(plan.valid);
                ASSERT_TRUE(ludo::applyMove(s, plan));
                ++moves;
                // Looks at every colour after each move, because a capture changes tokens other
                // than the mover's. A token has tag 0 in base or on the track, or position -1 with
                // a tag from 1 to 6, and the number with tag 6 must match finishedCookery.
                for (int colour = 1; colour <= b.colours; ++colour) {
                    int home = 0;
                    for (int k = 1; k <= 4; ++k) {
                        const int p = s.cookery_current[colour][k], t = s.cookery_tag[colour][k];
                        ASSERT_TRUE((p >= 0 && p <= b.trackLength && t == 0) || (p == -1 && t >= 1 && t <= 6));
                        home += t == 6;
                    }
                    ASSERT_EQ(home, s.finishedCookery[colour]);
                }
                // RollAgain keeps the same colour on turn; the other outcomes, completing a colour
                // included, hand over. When the move ended the game, passTurn changes nothing.
                if (plan.after != AfterMove::RollAgain) ludo::passTurn(s);
            }
            ASSERT_TRUE(s.isGameOver) << b.colours << " colours, game " << game;
            // Places start at index 1. Sorting drops the random order of arrival, so the
            // comparison relies on the playing lists being ascending, and a colour named twice or
            // left out would show.
            std::vector<int> order(s.finishingOrder + 1, s.finishingOrder + 1 + c.playing.size());
            std::sort(order.begin(), order.end());
            EXPECT_EQ(order, c.playing);
        }
    }
}

}  // namespace
