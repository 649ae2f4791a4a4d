/*
 * Checks which part of a picture a progress timer shows for a given percentage, as a radial slice
 * or as a bar. Most checks set a percentage and direction, then read shownOutline(), whose points
 * are in the timer's own coordinates, with (0, 0) at the picture's lower left. The remaining tests
 * look at the draw list, at the percentage while actions change it over simulated time, and at
 * what follows when the sprite is swapped.
 */
#include "engine/nodes/ProgressTimer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/actions/ActionsComposite.h"
#include "engine/nodes/Sprite.h"
#include "engine/ui/WidgetTestSupport.h"

using namespace engine;
using widget_test::SceneTest;

namespace {

class ProgressTimerTest : public SceneTest {
protected:
    // The size is part of the file name, so timers of different sizes never share a picture. The
    // file is written first because Sprite::create loads it.
    ProgressTimer* makeTimer(int w = 100, int h = 100) {
        const std::string file = "timer_" + std::to_string(w) + "x" + std::to_string(h) + ".png";
        widget_test::writeOpaquePicture(file, w, h);
        ProgressTimer* timer = ProgressTimer::create(Sprite::create(file));
        timer->setPosition(300, 300);
        scene->addChild(timer);
        return timer;
    }
};

// Shoelace area of a fan around outline[0] (radial) or of a bar's four corners.
float shownArea(const ProgressTimer* timer) {
    const std::vector<Vec2> o = timer->shownOutline();
    // Fewer than three points enclose nothing, as happens at 0 %.
    if (o.size() < 3) return 0;
    if (timer->getType() == ProgressTimer::Type::BAR) return (o[1].x - o[0].x) * (o[2].y - o[0].y);
    float twice = 0;
    for (size_t i = 1; i + 1 < o.size(); ++i) {
        const Vec2 a = o[i] - o[0], b = o[i + 1] - o[0];
        // The absolute value makes the turning direction irrelevant, so reversed slices measure
        // the same. At 12.5 % a is (0, 50) and b is (50, 50), giving 2500, which is halved to
        // 1250: an eighth of 10000.
        twice += std::fabs(a.x * b.y - a.y * b.x);
    }
    return twice / 2;
}

TEST_F(ProgressTimerTest, RadialSliceCoversThePercentageAtEachEighth) {
    ProgressTimer* timer = makeTimer();
    // Area matches percentage on a square only at multiples of 45 degrees, hence these steps. At
    // 10 % the slice would cover about 908 of 10000, not 1000.
    for (float p : {0.0f, 12.5f, 25.0f, 37.5f, 50.0f, 62.5f, 75.0f, 87.5f, 100.0f}) {
        for (bool reverse : {false, true}) {
            timer->setReverseDirection(reverse);
            timer->setPercentage(p);
            EXPECT_NEAR(shownArea(timer), 100 * 100 * p / 100, 1e-2) << p << (reverse ? " reversed" : "");
        }
    }
}

TEST_F(ProgressTimerTest, RadialSweepsClockwiseFromTwelveUnlessReversed) {
    ProgressTimer* timer = makeTimer();
    // Less than 45 degrees, so the slice ends on the top edge and needs just three points: centre,
    // top middle, and the end at x = 50 + 50 * tan 36°, about 86.3.
    timer->setPercentage(10);  // 36 degrees
    std::vector<Vec2> o = timer->shownOutline();
    ASSERT_EQ(o.size(), 3u);
    EXPECT_EQ(o[0], Vec2(50, 50));
    EXPECT_EQ(o[1], Vec2(50, 100));
    EXPECT_NEAR(o[2].x, 50 + 50 * std::tan(36 * 3.14159265f / 180), 1e-3);
    EXPECT_FLOAT_EQ(o[2].y, 100);

    timer->setReverseDirection(true);
    o = timer->shownOutline();
    ASSERT_EQ(o.size(), 3u);
    // The mirror image about the vertical centre line, about 13.7.
    EXPECT_NEAR(o[2].x, 50 - 50 * std::tan(36 * 3.14159265f / 180), 1e-3);

    // Nothing at 0 %, the whole picture at 100 %: a fan of five triangles (top to each corner, back).
    timer->setPercentage(0);
    DrawList none;
    scene->visit(none, AffineTransform::IDENTITY);
    // No draw command at all, rather than one without vertices.
    EXPECT_EQ(none.size(), 0u);
    timer->setPercentage(100);
    DrawList full;
    scene->visit(full, AffineTransform::IDENTITY);
    ASSERT_EQ(full.size(), 1u);
    EXPECT_EQ(full.commands()[0].vertices.size(), 5u * 3);
    EXPECT_NE(full.commands()[0].texture, nullptr);
}

TEST_F(ProgressTimerTest, BarGrowsFromTheMidpointAlongItsChangeRate) {
    ProgressTimer* timer = makeTimer(200, 50);
    timer->setType(ProgressTimer::Type::BAR);
    timer->setPercentage(30);
    struct Case {
        Vec2 midpoint, rate;
        bool reverse;
        float x0, x1, y0, y1;
    };
    // 30 % of a width of 200 is 60. It grows from the left, from the right, from the right again
    // because of the reversal, and evenly about the middle, 100 - 30 to 100 + 30. Upwards it is 30
    // % of 50, or 15. An axis with a rate of 0 is shown in full, so with both at 0 the whole
    // picture appears.
    const Case cases[] = {
        {{0, 0.5f}, {1, 0}, false, 0, 60, 0, 50},
        {{1, 0.5f}, {1, 0}, false, 140, 200, 0, 50},
        {{0, 0.5f}, {1, 0}, true, 140, 200, 0, 50},
        {{0.5f, 0.5f}, {1, 0}, false, 70, 130, 0, 50},
        {{0.5f, 0}, {0, 1}, false, 0, 200, 0, 15},
        {{0.5f, 0.5f}, {0, 0}, false, 0, 200, 0, 50},
    };
    for (const Case& c : cases) {
        timer->setMidpoint(c.midpoint);
        timer->setBarChangeRate(c.rate);
        timer->setReverseDirection(c.reverse);
        const std::vector<Vec2> o = timer->shownOutline();
        ASSERT_EQ(o.size(), 4u);
        // Points 0 and 3 are opposite corners, the lowest and highest x and y, so these two fix
        // the whole rectangle.
        EXPECT_NEAR(o[0].x, c.x0, 1e-3);
        EXPECT_NEAR(o[3].x, c.x1, 1e-3);
        EXPECT_NEAR(o[0].y, c.y0, 1e-3);
        EXPECT_NEAR(o[3].y, c.y1, 1e-3);
    }
}

TEST_F(ProgressTimerTest, FromToRunsOverVirtualTimeAndEndsExactly) {
    ProgressTimer* timer = makeTimer();
    timer->setPercentage(100);
    // 75 points in 3 s is 25 a second, so halfway through the value is 100 - 37.5 = 62.5. The
    // tolerance of 1 point allows for 0.04 s of frame timing.
    timer->runAction(Sequence::create(ProgressFromTo::create(3.0f, 100, 25), ProgressTo::create(1.0f, 0), nullptr));
    frames(1);
    seconds(1.5f);
    EXPECT_NEAR(timer->getPercentage(), 62.5f, 1.0f);
    seconds(1.5f);
    frames(1);
    // The second action may already have begun to lower the value, so this tolerance is wider.
    EXPECT_NEAR(timer->getPercentage(), 25, 2.0f);
    seconds(1.2f);
    // Exact on purpose: the last step must land on the target, not close to it.
    EXPECT_EQ(timer->getPercentage(), 0);
    EXPECT_EQ(timer->getNumberOfRunningActions(), 0u);

    // Out-of-range values are held to 0..100.
    timer->setPercentage(140);
    EXPECT_EQ(timer->getPercentage(), 100);
    timer->setPercentage(-3);
    EXPECT_EQ(timer->getPercentage(), 0);
}

TEST_F(ProgressTimerTest, SwappingTheSpriteChangesThePicture) {
    ProgressTimer* timer = makeTimer();
    NodeDescription d;
    timer->describe(d);
    EXPECT_EQ(d.texture, "timer_100x100.png");
    widget_test::writeOpaquePicture("timer_red_test.png", 80, 80);
    timer->setSprite(Sprite::create("timer_red_test.png"));
    // Cleared so that the old texture name cannot linger if describe() writes nothing.
    d = {};
    timer->describe(d);
    EXPECT_EQ(d.texture, "timer_red_test.png");
    // The new picture differs in size from the old one, which shows that the timer takes its size
    // from the sprite it was given.
    EXPECT_EQ(timer->getContentSize(), Size(80, 80));
}

}  // namespace
