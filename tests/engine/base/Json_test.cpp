/*
 * Checks the JSON wrapper over picojson: reading members with a fallback, parsing bad text and
 * writing values back out. Lookups return a value even when the member is absent or of another
 * type, so calls can be chained and tested with isValid at the end. Parsing reports failure
 * through its result, an error text and one log line, and the builders turn numbers that JSON
 * cannot express into null.
 */
#include "engine/base/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/base/Log.h"

namespace {

using engine::JsonValue;

TEST(Json, AnAdAnswerIsReadWhateverTheCaseOfItsKeys) {
    const JsonValue answer = JsonValue::parse(R"({
        "STATUS": 1,
        "Ads": {"ADTIMER": "40", "intertialadsequence": [{"AD_NAME": "UNITY", "ad_id": "x"}]}
    })");
    ASSERT_TRUE(answer.isObject());
    EXPECT_EQ(answer.getInt("status", -1), 1);
    EXPECT_EQ(answer.getString("message", "default"), "default");
    const JsonValue ads = answer.getObject("ads");
    ASSERT_TRUE(ads.isValid());
    EXPECT_EQ(ads.getString("adTimer", "-1"), "40");
    EXPECT_EQ(ads.getString("game_name", "Game Name Not Set"), "Game Name Not Set");
    const JsonValue sequence = ads.getArray("intertialAdSequence");
    ASSERT_EQ(sequence.size(), 1u);
    EXPECT_EQ(sequence.at(0).getString("ad_name", "ad_name Not Set"), "UNITY");
    EXPECT_FALSE(ads.has("bannerAdSequence"));
    // An index past the end gives an invalid value instead of throwing.
    EXPECT_FALSE(sequence.at(1).isValid());
}

TEST(Json, TheExactSpellingWinsOverAnotherCase) {
    const JsonValue v = JsonValue::parse(R"({"ID": "upper", "id": "exact", "Id": "mixed"})");
    EXPECT_EQ(v.getString("id"), "exact");
    EXPECT_EQ(v.getString("ID"), "upper");
    // Upper-case letters sort before lower-case ones, so the key order is ID, Id, id and the first
    // match is "upper".
    EXPECT_EQ(v.getString("iD"), "upper");  // no exact match: the first in key order
}

TEST(Json, AValueOfTheWrongTypeGivesTheFallback) {
    const JsonValue v = JsonValue::parse(R"({
        "text": "12", "real": 40.9, "negative": -3.5, "big": 9007199254740993, "huge": 1e300,
        "yes": true, "nothing": null, "list": [1], "object": {}
    })");
    EXPECT_EQ(v.getInt("text", -1), -1);
    EXPECT_EQ(v.getInt("real", -1), 40);
    // Fractions are cut towards zero: -3.5 gives -3, where rounding down would give -4.
    EXPECT_EQ(v.getInt("negative", 0), -3);
    EXPECT_EQ(v.getInt("big", -1), -1);  // outside int
    EXPECT_EQ(v.getInt("huge", -1), -1);
    // 1e300 is outside int64 too. Converting such a double is undefined in C++, so the range has
    // to be checked before the cast.
    EXPECT_EQ(v.getInt64("huge", -1), -1);
    EXPECT_EQ(v.getBool("yes", false), true);
    EXPECT_EQ(v.getBool("text", false), false);
    EXPECT_EQ(v.getString("real", "fallback"), "fallback");
    EXPECT_EQ(v.getString("nothing", "fallback"), "fallback");
    EXPECT_DOUBLE_EQ(v.getDouble("yes", 2.5), 2.5);
    EXPECT_FALSE(v.getArray("object").isValid());
    EXPECT_FALSE(v.getObject("list").isValid());
    // A member holding null is present and can be told apart here, though getString above treats
    // it like a wrong type.
    EXPECT_TRUE(v.get("nothing").isNull());
    EXPECT_EQ(v.getInt("missing", 7), 7);
    EXPECT_EQ(v.get("list").getInt("inside", 7), 7);  // member lookups on a non-object
}

TEST(Json, ReadingAnIntegerAsARealKeepsItsExactValue) {
    // picojson turns an integer node into a double when asked for one; a 64-bit id read as a real
    // first must still read back exactly as an integer.
    const JsonValue v = JsonValue::parse(R"({"id": 9007199254740993})");
    // The id is 2^53 + 1, which a double cannot hold, so it reads as 2^53. This call must come
    // first: the next line checks that it did not alter the stored integer.
    EXPECT_DOUBLE_EQ(v.getDouble("id"), 9007199254740992.0);
    EXPECT_EQ(v.getInt64("id"), 9007199254740993LL);
}

TEST(Json, MalformedTextIsAnErrorValueNeverAThrow) {
    // A parser that recurses once per bracket with no depth limit would run out of stack on this
    // text.
    const std::string deep(100000, '[');
    const std::string cases[] = {
        "", "   ", "{", R"({"a":})", "[1, 2", "nul", R"({"a": 1} trailing)", "1e999", "-1e400",
        R"({"a": "unterminated)", "\xff\xfe", deep,
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        // Created inside the loop, so the count of one line below applies to this text alone.
        engine::LogCapture logs;
        // Starts as a valid object, so the invalid value checked below must have been put there by
        // the failed parse.
        JsonValue out = JsonValue::parse("{}");
        std::string error;
        EXPECT_FALSE(engine::parseJson(text, out, &error));
        EXPECT_FALSE(out.isValid());
        EXPECT_FALSE(error.empty());
        ASSERT_EQ(logs.lines().size(), 1u);
        EXPECT_NE(logs.lines()[0].find("JSON: cannot parse"), std::string::npos);
        EXPECT_EQ(out.getString("anything", "safe"), "safe");
    }
}

TEST(Json, TextFormIsTheStringItselfOrTheJsonOfAnythingElse) {
    const JsonValue v = JsonValue::parse(R"({"name": "Ann \"A\"", "n": 40, "flag": false, "list": [1, "a"]})");
    // toText returns a string without quotes or escapes, while other types come out as JSON.
    EXPECT_EQ(v.get("name").toText(), "Ann \"A\"");
    EXPECT_EQ(v.get("n").toText(), "40");
    EXPECT_EQ(v.get("flag").toText(), "false");
    EXPECT_EQ(v.get("email").toText(), "null");  // a missing member reads as the text null
    EXPECT_EQ(v.get("list").serialize(), R"([1,"a"])");
}

TEST(Json, BuildingNeverThrowsOnNumbersJsonCannotHold) {
    engine::JsonObject object;
    // picojson's own constructor throws for NaN and infinity; jsonNumber gives null instead.
    object["nan"] = engine::jsonNumber(std::nan(""));
    object["inf"] = engine::jsonNumber(std::numeric_limits<double>::infinity());
    object["half"] = engine::jsonNumber(0.5);
    // The largest int64 has to stay an integer: as a double it would round up to 2^63.
    object["big"] = engine::jsonInt(std::numeric_limits<int64_t>::max());
    object["text"] = picojson::value("ü\n");
    const std::string text = engine::serializeJson(picojson::value(object));
    // Members come out sorted by key, not in the order they were added, because picojson keeps
    // objects in a std::map.
    EXPECT_EQ(text, R"({"big":9223372036854775807,"half":0.5,"inf":null,"nan":null,"text":"ü\n"})");
    const JsonValue back = JsonValue::parse(text);
    EXPECT_EQ(back.getInt64("big"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(back.getString("text"), "ü\n");
    // Members written as null are still members, so all five keys come back.
    EXPECT_EQ(back.keys().size(), 5u);
}

}  // namespace
