// What the online board adds to the shared rules: seat colours and the turned board, prizes,
// the checks of peer events, the automatic token choice.
#include "rules/PlayArea_MultiplayerRules.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A random source that plays back a fixed list, so a test decides each draw. The list is read with
// at(), which throws std::out_of_range once it is used up. A Scripted built from an empty list
// therefore fails any test whose code draws at all, and passing it also proves that a rule decided
// without chance.
class Scripted : public ludo::RandomSource {
public:
    explicit Scripted(std::vector<int> values) : values_(std::move(values)) {}
    // The bounds are ignored, so a script has to hold values that the caller could really have
    // drawn.
    int nextInt(int, int) override { return values_.at(next_++); }

private:
    std::vector<int> values_;
    // The position is never rewound: a second call on the same object goes on where the first
    // stopped, which is why each drawing check below builds its own script.
    size_t next_ = 0;
};

// Checks a table of colour and seat pairs in three parts: the colour of each seat, the turn of the
// board, and, for valid pairs, the corner where the local seat is drawn.
TEST(OnlineRules, SeatColoursGiveTheLocalSeatItsColourAndTheBottomLeft) {
    struct Case {
        int colour, seat;
        // Indexed by seat number from 1. Entry 0 is padding and is never compared.
        int expected[5];
        int rotation;
    };
    // Colours keep their cyclic order and are shifted until the local seat has its own. Colour 3
    // at seat 2 gives seat 3 colour 4, seat 4 wraps to colour 1, and seat 1 gets colour 2. Half
    // turns appear as both 180 and -180: the picture is the same, but the comparison is exact, so
    // the sign matters. Colour 0 and seat 5 are out of range and give the unshifted order with no
    // rotation.
    const Case cases[] = {
        {1, 1, {0, 1, 2, 3, 4}, 0},    {1, 2, {0, 4, 1, 2, 3}, 90},   {1, 3, {0, 3, 4, 1, 2}, 180},
        {1, 4, {0, 2, 3, 4, 1}, -90},  {2, 1, {0, 2, 3, 4, 1}, -90},  {3, 1, {0, 3, 4, 1, 2}, -180},
        {4, 1, {0, 4, 1, 2, 3}, 90},   {3, 2, {0, 2, 3, 4, 1}, -90},  {4, 4, {0, 1, 2, 3, 4}, 0},
        {2, 4, {0, 3, 4, 1, 2}, -180}, {0, 2, {0, 1, 2, 3, 4}, 0},    {2, 5, {0, 1, 2, 3, 4}, 0},
    };
    for (const Case& c : cases) {
        const online::SeatColours got = online::seatColours(c.colour, c.seat);
        for (int s = 1; s <= 4; ++s) EXPECT_EQ(got.seatColor[s], c.expected[s]) << c.colour << "/" << c.seat << " seat " << s;
        EXPECT_EQ(got.boardRotation, c.rotation) << c.colour << "/" << c.seat;
        // The out-of-range rows must skip these two checks. For colour 0 at seat 2 the fallback
        // gives seat 2 colour 2, not 0, and seat 5 is no index for a table of four seats.
        if (c.colour >= 1 && c.colour <= 4 && c.seat >= 1 && c.seat <= 4) {
            EXPECT_EQ(got.seatColor[c.seat], c.colour);
            EXPECT_EQ(got.screenCorner[c.seat], 1);
        }
    }
}

// Pins the rounding as well as the rates. In float, 2.8f * 1000 rounds to exactly 2800 before the
// cast. The same product taken in double is about 2799.99995 and would be cut to 2799, so widening
// the arithmetic would cost the winner a coin.
TEST(OnlineRules, PrizesAreTheSinglePrecisionProductsInWholeCoins) {
    const int fees[] = {100, 250, 500, 1000, 2500, 5000, 10000, 25000, 50000, 100000, 1000000, 10000000};
    // Indexed by finishing place; entry 0 only fills the gap, as places start at 1.
    const float multipliers[4] = {0, 2.8f, 2.4f, 1.9f};
    for (int fee : fees) {
        for (int place = 1; place <= 3; ++place) {
            EXPECT_EQ(online::prizeForPlace(place, 4, fee), static_cast<int>(multipliers[place] * static_cast<float>(fee)))
                << fee << " place " << place;
            // With three or two seats the place makes no difference between 1 and 3: each of them
            // is paid at 1.9.
            EXPECT_EQ(online::prizeForPlace(place, 3, fee), static_cast<int>(1.9f * static_cast<float>(fee)));
            EXPECT_EQ(online::prizeForPlace(place, 2, fee), static_cast<int>(1.9f * static_cast<float>(fee)));
        }
        // In a room of four, place 0 and the last place are paid nothing.
        EXPECT_EQ(online::prizeForPlace(0, 4, fee), 0);
        EXPECT_EQ(online::prizeForPlace(4, 4, fee), 0);
    }
    // The loop computes its expectation with the same formula as the rule, so these literal
    // amounts are what would catch an error shared by both.
    EXPECT_EQ(online::prizeForPlace(1, 4, 1000), 2800);
    EXPECT_EQ(online::prizeForPlace(2, 4, 1000), 2400);
    EXPECT_EQ(online::prizeForPlace(3, 4, 1000), 1900);
    EXPECT_EQ(online::prizeForPlace(1, 2, 100), 190);
}

// Seat 1 is this device, seat 2 a member on its turn, seat 3 a robot, seat 4 a member; act 7
// was the last applied.
online::EventCheck board() {
    online::EventCheck b;
    b.localSeat = 1;
    b.currentPlayer = 2;
    // Dice open a new act, so the only act number that fits next is 8. A move belongs to the act
    // of its dice and so carries 7.
    b.actsApplied = 7;
    b.rollAwaited = true;
    for (int s = 1; s <= 4; ++s) {
        b.seatPlaying[s] = true;
        // Seat 3 plays but is no member, so it can never be the sender of an event; a member's
        // device has to act for it.
        b.seatIsMember[s] = s != 3;
        b.playerLife[s] = 3;
    }
    return b;
}

// Runs the event checks against a few fixed boards that differ in one or two fields each, so a
// wrong verdict points at the field that decides it. Apply means the event fits now, Drop that it
// never will, Later that it is early for this board, and Hold that the roll it belongs to has not
// offered its tokens yet.
TEST(OnlineRules, HostileEventsChangeNothing) {
    using online::Verdict;
    online::EventCheck rolling = board();
    online::EventCheck choosing = board();  // act 7 was seat 2's dice; tokens 1 and 3 are offered
    choosing.rollAwaited = false;
    // One bit for each token number, with bit 0 unused: tokens 1 and 3 make binary 1010. Token 0
    // and token 5 must be refused by range as well as by this mask.
    choosing.offered = (1 << 1) | (1 << 3);
    online::EventCheck moved = choosing;  // seat 2 has moved; its turn's animations still run
    moved.offered = 0;
    // This flag separates a turn whose move is done from one whose tokens are not offered yet.
    // Both have an empty mask, but the first drops another move for act 7 and the second holds it.
    moved.moveTaken = true;
    online::EventCheck robotTurn = board();
    robotTurn.currentPlayer = 3;
    online::EventCheck removedTwo = board();
    removedTwo.removed[2] = true;
    // Seat 2 stays the current player here, so its dice are dropped because it is out of the match
    // and not because it is somebody else's turn.
    removedTwo.seatPlaying[2] = false;

    struct Case {
        const char* what;
        Verdict got;
        Verdict expected;
    };
    // The arguments after the board are seat, dice or token, sender and act number; checkLife
    // takes seat, new value and sender. Only the very next act can wait: while act 7 still runs,
    // dice numbered 8 get Later, whereas number 9 is dropped even on an idle board. The sender
    // need not own the seat, since any member may report a roll or move for it, but a person's
    // lives are accepted only from that person's own device.
    const Case cases[] = {
        {"the next act's dice from the seat's device", online::checkDice(rolling, 2, 4, 2, 8), Verdict::Apply},
        {"the next act's dice from a device that saw the seat drop", online::checkDice(rolling, 2, 4, 4, 8), Verdict::Apply},
        {"this device's own dice kept by the room", online::checkDice(rolling, 2, 4, 1, 8), Verdict::Apply},
        {"an act already applied", online::checkDice(rolling, 2, 4, 2, 7), Verdict::Drop},
        {"an act beyond the next", online::checkDice(rolling, 2, 4, 2, 9), Verdict::Drop},
        {"an act without a number", online::checkDice(rolling, 2, 4, 2, 0), Verdict::Drop},
        {"dice 0", online::checkDice(rolling, 2, 0, 2, 8), Verdict::Drop},
        {"dice 7", online::checkDice(rolling, 2, 7, 2, 8), Verdict::Drop},
        {"dice for a seat whose turn it is not", online::checkDice(rolling, 4, 3, 4, 8), Verdict::Drop},
        {"dice for a seat out of the match", online::checkDice(removedTwo, 2, 3, 4, 8), Verdict::Drop},
        {"dice from a robot's seat number", online::checkDice(rolling, 2, 3, 3, 8), Verdict::Drop},
        {"dice from sender 9", online::checkDice(rolling, 2, 3, 9, 8), Verdict::Drop},
        {"the next act while this turn runs waits", online::checkDice(choosing, 4, 5, 4, 8), Verdict::Later},
        {"the next act while the move animates waits", online::checkDice(moved, 2, 5, 2, 8), Verdict::Later},
        {"robot dice from a member", online::checkDice(robotTurn, 3, 5, 4, 8), Verdict::Apply},
        {"move of an offered token", online::checkMove(choosing, 2, 3, 2, 7), Verdict::Apply},
        {"move by another device for the act", online::checkMove(choosing, 2, 3, 4, 7), Verdict::Apply},
        {"move of a token not offered", online::checkMove(choosing, 2, 2, 2, 7), Verdict::Drop},
        {"move of an earlier act", online::checkMove(choosing, 2, 3, 2, 6), Verdict::Drop},
        {"move of the next act waits behind its dice", online::checkMove(moved, 4, 2, 4, 8), Verdict::Later},
        {"second move of this act", online::checkMove(moved, 2, 1, 2, 7), Verdict::Drop},
        {"move for another seat", online::checkMove(choosing, 4, 3, 4, 7), Verdict::Drop},
        {"token 0", online::checkMove(choosing, 2, 0, 2, 7), Verdict::Drop},
        {"token 5", online::checkMove(choosing, 2, 5, 2, 7), Verdict::Drop},
        {"move before the act's roll", online::checkMove(rolling, 2, 1, 2, 7), Verdict::Drop},
        {"move from a robot's seat number", online::checkMove(choosing, 2, 1, 3, 7), Verdict::Drop},
        {"life for seat 9", online::checkLife(rolling, 9, 2, 9), Verdict::Drop},
        {"life above the current value", online::checkLife(rolling, 2, 4, 2), Verdict::Drop},
        {"life below 0", online::checkLife(rolling, 2, -1, 2), Verdict::Drop},
        {"one life less from the seat's own device", online::checkLife(rolling, 2, 2, 2), Verdict::Apply},
        {"a person's lives from another member", online::checkLife(rolling, 2, 0, 4), Verdict::Drop},
        {"this device's own lives from another member", online::checkLife(rolling, 1, 0, 2), Verdict::Drop},
        {"a robot's lives from the member acting for it", online::checkLife(rolling, 3, 3, 4), Verdict::Apply},
        {"removal of a playing seat", online::checkRemoval(rolling, 2), Verdict::Apply},
        {"removal twice", online::checkRemoval(removedTwo, 2), Verdict::Drop},
        {"removal of the local seat", online::checkRemoval(rolling, 1), Verdict::Drop},
        {"removal of seat 0", online::checkRemoval(rolling, 0), Verdict::Drop},
        {"removal of seat 5", online::checkRemoval(rolling, 5), Verdict::Drop},
    };
    // The verdicts were computed while the table was built. EXPECT lets the loop go on after a
    // mismatch, so one run names every wrong row.
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;

    // A time-out's kind is checked against this board: a life goes only once the turn is overdue
    // here, "lives out" only for a seat with none left, and never twice in one turn.
    online::EventCheck early = rolling;
    online::EventCheck late = rolling;
    // Whether a turn is overdue is this board's own judgement, so a sender cannot bring a time-out
    // forward by claiming one.
    late.turnOverdue = true;
    online::EventCheck lastLife = late;
    lastLife.playerLife[2] = 0;
    online::EventCheck choosingTapped = choosing;  // seat 2 tapped its own roll
    // In the plain choosing board this flag stays unset, meaning the roll was itself made by
    // time-out. A time-out move then costs nothing more and need not wait. After a tapped roll the
    // move would be the turn's first charge, so it has to wait until the turn is overdue.
    choosingTapped.rollTappedByHolder = true;
    online::EventCheck choosingLate = choosingTapped;
    choosingLate.turnOverdue = true;
    online::EventCheck robotEarly = robotTurn;
    // The last argument is the kind the sender claims: 0 a tap, 1 a time-out, 2 lives out. Only a
    // claim that would cost a life can be delayed, so kind 7 and a robot's time-out apply at once
    // even though the turn is not overdue.
    const Case kinds[] = {
        {"a time-out before the turn is overdue here waits", online::checkDice(early, 2, 4, 4, 8, 1), Verdict::Later},
        {"a time-out once it is overdue", online::checkDice(late, 2, 4, 4, 8, 1), Verdict::Apply},
        {"lives out before the turn is overdue waits", online::checkDice(early, 2, 4, 4, 8, 2), Verdict::Later},
        {"a tapped roll never waits", online::checkDice(early, 2, 4, 2, 8, 0), Verdict::Apply},
        {"a robot's roll costs nothing, so never waits", online::checkDice(robotEarly, 3, 4, 4, 8, 1), Verdict::Apply},
        {"a kind nobody sends costs nothing", online::checkDice(early, 2, 4, 4, 8, 7), Verdict::Apply},
        {"a time-out move after a tapped roll waits", online::checkMove(choosingTapped, 2, 3, 4, 7, 1), Verdict::Later},
        {"a time-out move after a tapped roll, overdue", online::checkMove(choosingLate, 2, 3, 4, 7, 1), Verdict::Apply},
        {"a time-out move after a time-out roll costs nothing", online::checkMove(choosing, 2, 3, 4, 7, 1), Verdict::Apply},
    };
    for (const Case& c : kinds) EXPECT_EQ(c.got, c.expected) << c.what;
    struct Charge {
        const char* what;
        // A reference, so no board is copied into the table; the boards are locals of this test
        // and outlive the loop that reads them.
        const online::EventCheck& board;
        int seat, kind;
        bool move;
        online::ActKind expected;
    };
    // actCharge reduces the claimed kind to what the board supports. Kind 2 with 3 lives left is
    // charged as one time-out, and only with 0 lives does it count as lives out. Kind 1 is not
    // raised to lives out even at 0 lives. Robots, unknown kinds and seat 9 are charged nothing,
    // which is reported as a tap.
    const Charge charges[] = {
        {"a tap", late, 2, 0, false, online::kTapped},
        {"a time-out", late, 2, 1, false, online::kTimedOut},
        {"lives out with 3 lives left is one life", late, 2, 2, false, online::kTimedOut},
        {"lives out with none left", lastLife, 2, 2, false, online::kLivesOut},
        {"a time-out with none left", lastLife, 2, 1, false, online::kTimedOut},
        {"a robot's seat", late, 3, 1, false, online::kTapped},
        {"lives out for a robot", late, 3, 2, false, online::kTapped},
        {"a time-out move after a tapped roll", choosingLate, 2, 1, true, online::kTimedOut},
        {"a time-out move after a time-out roll", choosing, 2, 1, true, online::kTapped},
        {"a lives-out move after a time-out roll", choosing, 2, 2, true, online::kTapped},
        {"kind -1", late, 2, -1, false, online::kTapped},
        {"seat 9", late, 9, 1, false, online::kTapped},
    };
    for (const Charge& c : charges) EXPECT_EQ(online::actCharge(c.board, c.seat, c.kind, c.move), c.expected) << c.what;

    // A move that arrives before this device's own roll animation has offered is held.
    online::EventCheck animating = board();
    // The roll has come in but no move was taken and nothing has been offered. Dropping the move
    // now would lose a valid one, so the verdict differs from that for a token that was left out
    // of the offer.
    animating.rollAwaited = false;
    EXPECT_EQ(online::checkMove(animating, 2, 1, 2, 7), Verdict::Hold);
}

// Each step sets up a board on which an earlier rule and a later one would choose different
// tokens, or on which the earlier rules find nothing. The state carries over from one check to the
// next, so the order of the assignments matters.
TEST(OnlineRules, AutoChoiceFollowsItsRulesInOrder) {
    ludo::GameState s;
    s.colours = 4;
    // Bits 1 to 4, so all four tokens are offered.
    const int all = 0x1e;
    Scripted none({});
    // 1: token 2 lands (plain steps) on a token of seat 4, ahead of a column token.
    s.cookery_current[1][1] = -1;
    // A token in the home column has -1 as its square and keeps its step in the tag. Token 2
    // stands on the track at 10, and with a 4 it reaches 14, where seat 4 has a token.
    s.cookery_tag[1][1] = 2;
    s.cookery_current[1][2] = 10;
    s.cookery_current[4][3] = 14;
    EXPECT_EQ(online::autoChoice(s, 1, 4, all, none), 2);
    // Not offered: the rule looks further.
    EXPECT_EQ(online::autoChoice(s, 1, 4, all & ~(1 << 2), none), 1);
    // The estimate steps a column token from -1 plainly: with a 1 it "lands" on 0, where every
    // base token stands. Every device computes it the same way, so it is kept.
    s.cookery_current[4][3] = 0;
    s.cookery_current[1][3] = -1;
    s.cookery_tag[1][3] = 5;
    // Token 3 at step 5 would get exactly home with this 1. Token 1 is still chosen, because -1 +
    // 1 gives 0 and the landing rule comes first.
    EXPECT_EQ(online::autoChoice(s, 1, 1, (1 << 1) | (1 << 3), none), 1);
    // 2 before 3: exactly home beats any column token.
    for (int seat = 2; seat <= 4; ++seat)
        for (int k = 1; k <= 4; ++k) s.cookery_current[seat][k] = 30;
    s.cookery_tag[1][3] = 4;
    // Home is six steps up the column. Token 3 goes from 4 to 6 with a 2 and wins although token 1
    // is looked at earlier. With a 1 neither gets home, as they reach 3 and 5, so the first column
    // token is taken.
    EXPECT_EQ(online::autoChoice(s, 1, 2, (1 << 1) | (1 << 3), none), 3);
    EXPECT_EQ(online::autoChoice(s, 1, 1, (1 << 1) | (1 << 3), none), 1);
    // 4: a six takes a base token before a random one.
    ludo::GameState base;
    base.colours = 4;
    base.cookery_current[2][1] = 20;
    base.cookery_current[2][2] = 0;
    base.cookery_current[1][1] = 40;
    // Token 1 would reach 26 and token 2 square 6, both empty, and neither token is in the column.
    // The six therefore decides for the token on square 0, and the empty script shows that nothing
    // was drawn.
    EXPECT_EQ(online::autoChoice(base, 2, 6, (1 << 1) | (1 << 2), none), 2);
    // 5: drawn until an offered token comes up.
    Scripted draws({1, 4, 3});
    base.cookery_current[2][3] = 30;
    // The first draw, 1, is already offered, so the 4 and the 3 stay unread.
    EXPECT_EQ(online::autoChoice(base, 2, 2, (1 << 1) | (1 << 3), draws), 1);
    Scripted again({4, 2, 3});
    // Only token 3 is offered: the draws 4 and 2 are rejected and the third is taken.
    EXPECT_EQ(online::autoChoice(base, 2, 2, (1 << 3), again), 3);
    // Nothing offered: no choice.
    EXPECT_EQ(online::autoChoice(base, 2, 2, 0, none), 0);
}

}  // namespace

namespace {

// Begins with a board that must be accepted, then breaks it one way at a time. First the records
// are judged on their own, then against what this board has already applied, and last against the
// seats that are present.
TEST(OnlineRules, ARestoreIsCheckedBeforeItIsApplied) {
    const bool inMatch[5] = {false, true, true, false, false};
    // Five records for four seats, because seats index them from 1 and record 0 is not a seat.
    std::vector<PlayerPlayInfo> good(5);
    good[1].isPlayerEnable = good[2].isPlayerEnable = true;
    good[1].playerLife = 4;
    // Five lives are still accepted, which together with the refused 6 below fixes the upper
    // limit.
    good[2].playerLife = 5;
    good[1].cookery_current[1] = 17;
    // A valid column token: square -1 with a step in its tag. The cases that set this tag to 0 or
    // 7 depend on it being in the column.
    good[2].cookery_current[2] = -1;
    good[2].cookery_tag[2] = 3;
    std::string why;
    // With a null applied board the records are checked only for their own consistency and against
    // the seats in the match.
    EXPECT_TRUE(online::checkRestore(good, 2, 1, inMatch, nullptr, &why)) << why;
    // What this board applied: seat 1's token 4 home; a board that keeps it is taken.
    online::AppliedBoard applied;
    // This changes the shared good board, so every later case also starts with seat 1's token 4 at
    // home.
    good[1].cookery_current[4] = -1;
    good[1].cookery_tag[4] = ludo::kHomeTag;
    applied.tag[1][4] = ludo::kHomeTag;
    EXPECT_TRUE(online::checkRestore(good, 2, 1, inMatch, &applied, &why)) << why;
    // A seat that finished and one removed, as the room keeps them.
    std::vector<PlayerPlayInfo> settled = good;
    for (int k = 1; k <= 4; ++k) {
        settled[1].cookery_current[k] = -1;
        settled[1].cookery_tag[k] = ludo::kHomeTag;
    }
    // A finished seat has to agree in all its fields: four tokens home, no longer enabled, marked
    // complete and holding a place. The cases below break this agreement from several sides.
    settled[1].isPlayerEnable = false;
    settled[1].isCompleteGame = true;
    settled[1].playerWinSequence = 1;
    EXPECT_TRUE(online::checkRestore(settled, 2, 2, inMatch, &applied, &why)) << why;

    struct Case {
        const char* what;
        // Receives the records and the current seat by reference, so a case can spoil either of
        // them.
        std::function<void(std::vector<PlayerPlayInfo>&, int&)> spoil;
    };
    const Case cases[] = {
        {"missing values", [](std::vector<PlayerPlayInfo>& r, int&) { r = std::vector<PlayerPlayInfo>(5); }},
        {"no records", [](std::vector<PlayerPlayInfo>& r, int&) { r.clear(); }},
        {"current seat 0", [](std::vector<PlayerPlayInfo>&, int& c) { c = 0; }},
        {"current seat 9", [](std::vector<PlayerPlayInfo>&, int& c) { c = 9; }},
        {"current seat not in the match", [](std::vector<PlayerPlayInfo>&, int& c) { c = 3; }},
        {"current seat no longer playing", [](std::vector<PlayerPlayInfo>& r, int&) { r[2].isPlayerEnable = false; }},
        {"square 53", [](std::vector<PlayerPlayInfo>& r, int&) { r[1].cookery_current[3] = 53; }},
        {"square -2", [](std::vector<PlayerPlayInfo>& r, int&) { r[1].cookery_current[3] = -2; }},
        {"column without a step", [](std::vector<PlayerPlayInfo>& r, int&) { r[2].cookery_tag[2] = 0; }},
        {"tag 7", [](std::vector<PlayerPlayInfo>& r, int&) { r[2].cookery_tag[2] = 7; }},
        {"track token with a column tag", [](std::vector<PlayerPlayInfo>& r, int&) { r[1].cookery_tag[1] = 2; }},
        {"place 5", [](std::vector<PlayerPlayInfo>& r, int&) { r[1].playerWinSequence = 5; }},
        {"lives 6", [](std::vector<PlayerPlayInfo>& r, int&) { r[1].playerLife = 6; }},
        {"lives -2", [](std::vector<PlayerPlayInfo>& r, int&) { r[2].playerLife = -2; }},
        {"a seat outside the match playing", [](std::vector<PlayerPlayInfo>& r, int&) { r[4].isPlayerEnable = true; }},
        {"current seat removed but still marked playing", [](std::vector<PlayerPlayInfo>& r, int&) {
             // The comma makes both assignments the loop body, so all four tokens are removed
             // while the seat stays enabled. A removed seat cannot hold the turn.
             for (int k = 1; k <= 4; ++k) r[2].cookery_tag[k] = ludo::kRemovedTag, r[2].cookery_current[k] = 0;
         }},
        {"current seat's first token removed", [](std::vector<PlayerPlayInfo>& r, int&) {
             r[2].cookery_tag[1] = ludo::kRemovedTag;
             r[2].cookery_current[1] = 0;
         }},
        {"current seat out of lives", [](std::vector<PlayerPlayInfo>& r, int&) { r[2].isLifeFinish = true; }},
        {"current seat at -1 lives", [](std::vector<PlayerPlayInfo>& r, int&) { r[2].playerLife = -1; }},
        {"a seat half removed", [](std::vector<PlayerPlayInfo>& r, int&) {
             // Seat 1 does not hold the turn, so what is refused here is the mixture itself: a
             // seat's tokens are either all removed or none is.
             r[1].cookery_tag[2] = ludo::kRemovedTag;
             r[1].cookery_current[2] = 0;
         }},
        {"four tokens home with place 0", [](std::vector<PlayerPlayInfo>& r, int&) {
             // Place 0 means no place yet, which contradicts four tokens at home.
             for (int k = 1; k <= 4; ++k) r[1].cookery_current[k] = -1, r[1].cookery_tag[k] = ludo::kHomeTag;
             r[1].isPlayerEnable = false;
         }},
        {"four tokens home and still playing", [](std::vector<PlayerPlayInfo>& r, int&) {
             // Here the place is set but the seat is still enabled, the opposite contradiction.
             for (int k = 1; k <= 4; ++k) r[1].cookery_current[k] = -1, r[1].cookery_tag[k] = ludo::kHomeTag;
             r[1].playerWinSequence = 1;
         }},
        {"completed with tokens out", [](std::vector<PlayerPlayInfo>& r, int&) { r[1].isCompleteGame = true; }},
        {"one place twice", [](std::vector<PlayerPlayInfo>& r, int&) { r[1].playerWinSequence = r[2].playerWinSequence = 2; }},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so no damage carries over to the next.
        std::vector<PlayerPlayInfo> records = good;
        int current = 2;
        c.spoil(records, current);
        EXPECT_FALSE(online::checkRestore(records, current, 1, inMatch, nullptr, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
    // The authority seat, as published: 0..4 only (2147483647 once overflowed a step past it).
    for (int previous : {-1, 5, 2147483647, -2147483647 - 1})
        EXPECT_FALSE(online::checkRestore(good, 2, previous, inMatch, nullptr, &why)) << previous;
    // Seat 0 is allowed as the authority seat, though it is refused as the current seat.
    EXPECT_TRUE(online::checkRestore(good, 2, 0, inMatch, nullptr, &why)) << why;

    // Nothing this board has applied may be undone by the room's board.
    struct Undo {
        const char* what;
        std::function<void(online::AppliedBoard&)> applied;
    };
    // The records stay the good ones throughout; only this board's memory changes. Each refusal
    // therefore comes from the comparison with what was applied, not from the records.
    const Undo undone[] = {
        {"a token home here is back on the track there", [](online::AppliedBoard& a) { a.tag[2][1] = ludo::kHomeTag; }},
        {"a place here is gone there", [](online::AppliedBoard& a) { a.place[1] = 2; }},
        {"a seat out of lives here plays on there", [](online::AppliedBoard& a) { a.livesOut[1] = true; }},
    };
    for (const Undo& u : undone) {
        online::AppliedBoard mine;
        u.applied(mine);
        EXPECT_FALSE(online::checkRestore(good, 2, 1, inMatch, &mine, &why)) << u.what;
    }

    // Seats 1 and 2 present, as this board has them: the room's board is taken only when it gives
    // them the same lives, lives out, place and play.
    online::AppliedBoard here;
    for (int s = 1; s <= 2; ++s) {
        here.present[s] = here.playing[s] = true;
        // Copied from the good records so that the baseline agrees exactly, and each forged case
        // below then differs only by its own change.
        here.lives[s] = good[s].playerLife;
    }
    here.tag[1][4] = ludo::kHomeTag;
    EXPECT_TRUE(online::checkRestore(good, 2, 1, inMatch, &here, &why)) << why;
    // Each of these boards is consistent in itself. They are refused only because they contradict
    // what this device knows about a seat that is present.
    const Case forged[] = {
        {"a present seat's life taken", [](std::vector<PlayerPlayInfo>& r, int&) { r[1].playerLife = 3; }},
        {"a present seat's lives declared out", [](std::vector<PlayerPlayInfo>& r, int&) { r[1].isLifeFinish = true; }},
        {"a present seat at -1 lives", [](std::vector<PlayerPlayInfo>& r, int&) { r[1].playerLife = -1; }},
        {"a present seat no longer playing", [](std::vector<PlayerPlayInfo>& r, int&) { r[1].isPlayerEnable = false; }},
        {"a place for a present seat that has not finished here", [](std::vector<PlayerPlayInfo>& r, int& c) {
             for (int k = 1; k <= 4; ++k) r[2].cookery_current[k] = -1, r[2].cookery_tag[k] = ludo::kHomeTag;
             r[2].isPlayerEnable = false;
             r[2].isCompleteGame = true;
             r[2].playerWinSequence = 1;
             // Seat 2 has finished in this case, so the turn has to pass to seat 1; otherwise the
             // board would be refused for its current seat instead.
             c = 1;
         }},
    };
    for (const Case& c : forged) {
        std::vector<PlayerPlayInfo> records = good;
        int current = 2;
        c.spoil(records, current);
        EXPECT_FALSE(online::checkRestore(records, current, 1, inMatch, &here, &why)) << c.what;
        // Pins the reason as well as the refusal, so a case that fails some other check does not
        // count as a pass.
        EXPECT_NE(why.find("present seat"), std::string::npos) << c.what << ": " << why;
        // The same board is taken for a seat that is away: its turns went on without it.
        online::AppliedBoard away = here;
        // Only presence is cleared, while the remembered lives and play stay as they were.
        // Acceptance now shows that those values bind only for present seats, and that the records
        // had no other fault.
        away.present[1] = away.present[2] = false;
        EXPECT_TRUE(online::checkRestore(records, current, 1, inMatch, &away, &why)) << c.what << ": " << why;
    }
}

}  // namespace
