/*
 * Checks the text form in which typed values and event contents travel: what is encoded must
 * decode to an equal value, and text that breaks the format must give no value at all. The typed
 * readers are checked too; they turn a missing or differently typed property into zero, false or
 * empty text.
 */
#include "platform/multiplayer/Value.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform::multiplayer;

TEST(MultiplayerValue, RoundTripsEveryType) {
    // The smallest integer is written as a subtraction because 2147483648 does not fit an int
    // literal.
    for (const Value& v : {Value::ofInt(0), Value::ofInt(-2147483647 - 1), Value::ofInt(2147483647), Value::ofFloat(1.25f),
                           Value::ofFloat(-3.4e38f), Value::ofBool(true), Value::ofBool(false), Value::ofText(""),
                           Value::ofText("Zoë {room}:1")}) {
        const std::optional<Value> back = Value::decode(v.encode());
        ASSERT_TRUE(back.has_value()) << v.encode();
        EXPECT_EQ(*back, v);
    }
}

TEST(MultiplayerValue, RefusesMalformedWire) {
    for (const char* wire : {"", "x1", "i", "i12a", "i2147483648", "i-2147483649", "i 1", "b2", "b", "f", "fnan", "finf",
                             "f1e39", "f1.0.0x"})
        EXPECT_FALSE(Value::decode(wire).has_value()) << wire;
    // NaN has no text form: it encodes to the empty text, which decode() refuses.
    EXPECT_EQ(Value::ofFloat(NAN).encode(), "");
}

TEST(MultiplayerValue, OtherTypesReadAsZero) {
    const Properties props = {{"n", Value::ofInt(5)}, {"t", Value::ofText("5")}, {"b", Value::ofBool(true)}};
    EXPECT_EQ(readInt(props, "n"), 5);
    EXPECT_EQ(readInt(props, "t"), 0);
    EXPECT_EQ(readInt(props, "missing"), 0);
    EXPECT_FALSE(readBool(props, "n"));
    EXPECT_TRUE(readBool(props, "b"));
    EXPECT_EQ(readText(props, "n"), "");
}

TEST(MultiplayerValue, EventContentRoundTripsAndRefusesForgeries) {
    // An empty map in the middle must survive, as must the top byte key 255 and a text holding a
    // colon.
    const EventContent content = {{{0, Value::ofInt(2)}, {1, Value::ofInt(6)}}, {}, {{255, Value::ofText("a:b")}}};
    const std::optional<EventContent> back = decodeContent(encodeContent(content));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, content);
    // Empty text is valid here and means no maps, whereas Value::decode() refuses it.
    EXPECT_EQ(decodeContent("")->size(), 0u);
    for (const char* wire : {"5:1:0i2", "9:1:02:i2", "9:3:2562:i2", "7:1:02:x2", "99999999:", "x", "3:1:0,", "2:1:"})
        EXPECT_FALSE(decodeContent(wire).has_value()) << wire;
}
