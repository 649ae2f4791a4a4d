// A whole seeded game of four colours played by taps, as a player would: tap the dice when it
// is ready, tap a pulsing token when a choice is offered, until the result popup shows.
#include <gtest/gtest.h>

#include <vector>

#include "boards/PlayArea.h"
#include "Classes/support/PlayAreaTestSupport.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"

namespace {

using boardtest::BoardTest;

// The fixture adds nothing to the shared board fixture; its one test seeds the random source and
// steps the scene a frame at a time. Each frame first samples the board for new crowns and for
// tokens back in base, and only then taps. The finishing order is therefore gathered apart from
// the result rows, crowns and state it is compared with at the end.
class PlayAreaGameTest : public BoardTest {};

TEST_F(PlayAreaGameTest, ASeededGameOfFourPlayedByTapsEndsWithTheColoursInTheOrderTheyFinished) {
    PlayArea* area = open({1, 2, 3, 4}, {});
    engine::Random::getInstance().seed(20261226);
    std::vector<int> finished;  // colours in the order their crowns were earned
    bool seen[10] = {};
    int rolls = 0, choices = 0, captures = 0;
    int basedBefore = 0;
    // The frame cap turns a game that stalls into a failed assertion below instead of an endless
    // loop.
    for (int frame = 0; frame < 400000 && !area->resultLayer->isShownOnScreen(); ++frame) {
        for (int c = 1; c <= 4; ++c) {
            if (!seen[c] && area->crownSprite[c]) {
                seen[c] = true;
                finished.push_back(c);
            }
        }
        int based = 0;
        for (int c = 1; c <= 4; ++c)
            for (int k = 1; k <= 4; ++k) based += area->state.cookery_current[c][k] == 0;
        // Position 0 is base, so a count higher than on the previous frame means a token was sent
        // back. The check on rolls keeps the opening jump from 0, when the tokens all start in
        // base, from counting as a capture.
        if (based > basedBefore && rolls > 0) ++captures;
        basedBefore = based;
        if (inputOn() && !area->resultShown) {
            const int c = area->state.currentPlayer;
            if (area->diceSprite->getTag() == 1 && area->diceSprite->getNumberOfRunningActions() == 0) {
                tap(area->diceSprite);
                ++rolls;
            } else if (pulsing(area, c) > 1) {
                // Searching down from 4 picks the highest-numbered token on offer. A lone movable
                // token needs no tap, hence the test for more than one.
                for (int k = 4; k >= 1; --k) {
                    if (area->cookerySprite[c][k]->getNumberOfRunningActions() == 1) {
                        tap(area->cookerySprite[c][k]);
                        ++choices;
                        break;
                    }
                }
            }
        }
        testsupport::frames(1);
    }
    ASSERT_TRUE(area->resultLayer->isShownOnScreen()) << rolls << " rolls";
    EXPECT_GT(rolls, 100);
    EXPECT_GT(choices, 0);
    EXPECT_GT(captures, 0);
    ASSERT_EQ(finished.size(), 3u);
    // The colour left over takes the last row.
    int last = 0;
    for (int c = 1; c <= 4; ++c)
        if (!seen[c]) last = c;
    finished.push_back(last);
    for (int place = 1; place <= 4; ++place) {
        const int c = finished[place - 1];
        EXPECT_EQ(area->rankName[place]->getString(), "Name " + std::to_string(c)) << place;
        EXPECT_EQ(area->rankToken[place]->getTextureFileName(), "cookery_" + std::to_string(c) + ".png") << place;
        EXPECT_EQ(area->state.finishingOrder[place], c) << place;
        // The last colour earned no crown, so only places 1 to 3 have a picture to compare.
        if (place < 4) {
            EXPECT_EQ(area->crownSprite[c]->getTextureFileName(), "_sp_taj_" + std::to_string(place) + ".png");
        }
    }
    for (int c : {finished[0], finished[1], finished[2]}) {
        EXPECT_EQ(area->state.finishedCookery[c], 4) << c;
        for (int k = 1; k <= 4; ++k) EXPECT_EQ(area->cookerySprite[c][k]->getTag(), 6);
    }
    EXPECT_EQ(interstitials, 3);
    EXPECT_FALSE(isPlayerEnable[1] || isPlayerEnable[2] || isPlayerEnable[3] || isPlayerEnable[4]);
}

}  // namespace
