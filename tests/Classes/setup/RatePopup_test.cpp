// The rating popup: stars choose between the contact and rate buttons, each opens its link once,
// and closing clears the review flag shortly after.
#include "Classes/support/SetupTestSupport.h"

#include "setup/RatePopup.h"
#include "engine/base/Url.h"

using namespace setuptest;

namespace {

class RatePopupTest : public SetupTest {
protected:
    RatePopup* showPopup() {
        registerRatePopupHooks();
        CommanBridge::getInstance()->showReviewPopUp();
        frames(1);
        // The cast gives null both when no child has that name and when the child is of another
        // type. EXPECT_NE does not stop the test, so a caller that uses the pointer has to check
        // it first.
        auto* popup = dynamic_cast<RatePopup*>(engine::Director::getInstance()->getRunningScene()->getChildByName("RatePopup"));
        EXPECT_NE(popup, nullptr);
        EXPECT_TRUE(isReviewRunning);
        return popup;
    }
    // k counts the stars from 1 while the second argument of tapOn counts from 0, so tapStar(3)
    // passes 2.
    void tapStar(int k) { tapOn("RP_Star_Off.png", k - 1); }
};

TEST_F(RatePopupTest, TheFirstStarTapDecidesWhichButtonShowsAndThreeToFourSwapsThem) {
    RatePopup* popup = showPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(shows("RP_Contect.png"));
    EXPECT_FALSE(shows("RP_Rate.png"));
    tapStar(3);
    EXPECT_EQ(popup->chosenStars(), 3);
    EXPECT_TRUE(shows("RP_Contect.png"));
    EXPECT_FALSE(shows("RP_Rate.png"));
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene()->getChildByName("RatePopup"), popup);
    tapStar(3);  // the same star again changes nothing
    EXPECT_EQ(popup->chosenStars(), 3);
    tapStar(4);
    EXPECT_EQ(popup->chosenStars(), 4);
    EXPECT_FALSE(shows("RP_Contect.png"));
    EXPECT_TRUE(shows("RP_Rate.png"));
}

// A tap opens the link again only once the press of the previous tap has run out: two quick taps
// give one URL, and the tap 0.7 seconds later gives the second. A refused open is recorded too, so
// the count goes from 1 to 2.
TEST_F(RatePopupTest, RateOpensTheStorePageOnceAndTheFlagClearsAfterTheClosing) {
    showPopup();
    tapStar(5);
    engine::Node* rate = find("RP_Rate.png");
    ASSERT_NE(rate, nullptr);
    engine::setRecordedOpenAnswer(false);  // the store cannot open: the popup stays
    tap(rate);
    frames(1);
    EXPECT_TRUE(isReviewRunning);
    tap(rate);  // still in its press: ignored
    frames(1);
    EXPECT_EQ(engine::openedUrls().size(), 1u);
    seconds(0.7f);
    engine::setRecordedOpenAnswer(true);
    tap(rate);
    frames(1);
    EXPECT_EQ(engine::openedUrls().size(), 2u);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene()->getChildByName("RatePopup"), nullptr);
    // The stored 1 belongs to a successful open; leaving through the close button keeps it at 0.
    EXPECT_EQ(store().getIntegerForKey("isReviewCancle"), 1);
    // The flag clears a moment after the popup is removed, so time has to pass before the check.
    seconds(0.35f);
    EXPECT_FALSE(isReviewRunning);
}

TEST_F(RatePopupTest, CloseRemovesThePopupWithoutMarkingItDone) {
    showPopup();
    tapOn("Rate_Close_Button.png");
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene()->getChildByName("RatePopup"), nullptr);
    seconds(0.35f);
    EXPECT_FALSE(isReviewRunning);
    EXPECT_EQ(store().getIntegerForKey("isReviewCancle"), 0);
}

}  // namespace
