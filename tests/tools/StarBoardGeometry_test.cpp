// The five- and six-colour boards' places: every one the rules use lies where a token walking
// the track expects it, and every one has a z-order that keeps a resting token over the board.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/board_geometry.h"

namespace bg = board_geometry;

namespace {

float distance(bg::BoardPoint a, bg::BoardPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Runs the same rules on both boards. Square and colour numbers count from 1 and the tables from
// 0, hence the `- 1` in the indexes; the traces add the board and the colour to a failure.
template <typename Board> void checkBoard(const char* name) {
    SCOPED_TRACE(name);
    constexpr int n = Board::kColours;
    constexpr int track = Board::kTrackLength;
    EXPECT_EQ(track, 13 * n);
    // Consecutive squares are neighbours, the last one next to square 1 again.
    for (int s = 1; s <= track; ++s) {
        const int next = s == track ? 1 : s + 1;
        EXPECT_LE(distance(Board::kTrack[s - 1], Board::kTrack[next - 1]), 65.0f) << s << " -> " << next;
        // The lower bound catches a point entered twice or squares bunched together, which the
        // upper bound alone would let through.
        EXPECT_GE(distance(Board::kTrack[s - 1], Board::kTrack[next - 1]), 25.0f) << s << " -> " << next;
        EXPECT_GT(Board::kTrackZOrder[s - 1], 0) << s;
    }
    for (int c = 1; c <= n; ++c) {
        SCOPED_TRACE(c);
        const int start = bg::starStartSquare(c);
        const int last = bg::starLastSquare(c, track);
        EXPECT_EQ(start, 13 * (c - 1) + 1);
        // Colour 3 starts on square 27 and leaves the track at 25. For colour 1, `start - 2` would
        // be -1, so it wraps round to `track - 1`, which is 64 on the five-colour board.
        EXPECT_EQ(last, c == 1 ? track - 1 : start - 2);
        EXPECT_TRUE(bg::starIsSafe(start));
        EXPECT_TRUE(bg::starIsSafe(start + 8));
        // The last square lies next to the colour's first column step, nearer than any other's.
        const float own = distance(Board::kTrack[last - 1], Board::kHomeColumn[c - 1][0]);
        EXPECT_LE(own, 45.0f);
        for (int e = 1; e <= n; ++e) {
            if (e == c) continue;
            EXPECT_LT(own, distance(Board::kTrack[last - 1], Board::kHomeColumn[e - 1][0])) << e;
        }
        for (int t = 0; t < 5; ++t) {
            // Step 0 has no step before it; its link to the track is the `own` distance checked
            // above.
            if (t > 0) {
                EXPECT_LE(distance(Board::kHomeColumn[c - 1][t - 1], Board::kHomeColumn[c - 1][t]), 45.0f) << t;
            }
            EXPECT_GT(Board::kHomeColumnZOrder[c - 1][t], 0) << t;
        }
        for (int f = 0; f < 4; ++f) {
            EXPECT_GT(Board::kFinishZOrder[c - 1][f], 0) << "finishing spot " << f + 1;
            EXPECT_LE(distance(Board::kFinish[c - 1][f], Board::kHomeColumn[c - 1][4]), 100.0f) << f + 1;
        }
    }
    // The colour loop has already shown two safe squares per colour, so a total of exactly `2 * n`
    // proves that no other square is safe.
    int safe = 0;
    for (int s = 1; s <= track; ++s) safe += bg::starIsSafe(s);
    EXPECT_EQ(safe, 2 * n);
}

// A namespace cannot be a template argument, so this type passes the board's tables to checkBoard.
// The members are references, which keep the array bounds and copy nothing.
struct Board5 {
    static constexpr int kColours = bg::board5::kColours;
    static constexpr int kTrackLength = bg::board5::kTrackLength;
    static constexpr const auto& kTrack = bg::board5::kTrack;
    static constexpr const auto& kTrackZOrder = bg::board5::kTrackZOrder;
    static constexpr const auto& kHomeColumn = bg::board5::kHomeColumn;
    static constexpr const auto& kHomeColumnZOrder = bg::board5::kHomeColumnZOrder;
    static constexpr const auto& kFinish = bg::board5::kFinish;
    static constexpr const auto& kFinishZOrder = bg::board5::kFinishZOrder;
};
struct Board6 {
    static constexpr int kColours = bg::board6::kColours;
    static constexpr int kTrackLength = bg::board6::kTrackLength;
    static constexpr const auto& kTrack = bg::board6::kTrack;
    static constexpr const auto& kTrackZOrder = bg::board6::kTrackZOrder;
    static constexpr const auto& kHomeColumn = bg::board6::kHomeColumn;
    static constexpr const auto& kHomeColumnZOrder = bg::board6::kHomeColumnZOrder;
    static constexpr const auto& kFinish = bg::board6::kFinish;
    static constexpr const auto& kFinishZOrder = bg::board6::kFinishZOrder;
};

TEST(StarBoardGeometry, FiveColourTrackColumnsAndZOrders) { checkBoard<Board5>("five colours"); }
TEST(StarBoardGeometry, SixColourTrackColumnsAndZOrders) { checkBoard<Board6>("six colours"); }

// starIsSafe takes no track length: 66 and 74 are colour 6's start (13 * 5 + 1) and the square
// eight further on, and they count as safe although the five-colour track ends at 65.
TEST(StarBoardGeometry, SafeSquaresOfTheTables) {
    const int five[] = {1, 9, 14, 22, 27, 35, 40, 48, 53, 61};
    for (int s : five) EXPECT_TRUE(bg::starIsSafe(s)) << s;
    EXPECT_TRUE(bg::starIsSafe(66));
    EXPECT_TRUE(bg::starIsSafe(74));
    EXPECT_FALSE(bg::starIsSafe(65));
    EXPECT_FALSE(bg::starIsSafe(3));
}

}  // namespace
