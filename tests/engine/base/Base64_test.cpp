#include "engine/base/Base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

TEST(Base64, EncodesTheStandardVectorsWithPadding) {
    const struct {
        const char* plain;
        const char* encoded;
    } cases[] = {
        {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(engine::base64Encode(bytesOf(c.plain)), c.encoded);
        std::vector<uint8_t> decoded{1, 2, 3};
        ASSERT_TRUE(engine::base64Decode(c.encoded, decoded));
        EXPECT_EQ(decoded, bytesOf(c.plain));
    }
}

TEST(Base64, EveryByteValueRoundTrips) {
    std::vector<uint8_t> all;
    for (int round = 0; round < 3; ++round)  // three lengths mod 3 once the tail is added
        for (int b = 0; b < 256; ++b) all.push_back(static_cast<uint8_t>(b));
    for (size_t length : {all.size(), all.size() - 1, all.size() - 2}) {
        const std::vector<uint8_t> input(all.begin(), all.begin() + static_cast<long>(length));
        std::vector<uint8_t> output;
        ASSERT_TRUE(engine::base64Decode(engine::base64Encode(input), output));
        EXPECT_EQ(output, input);
    }
}

TEST(Base64, DecodingSkipsLineBreaksAndSpaces) {
    std::vector<uint8_t> out;
    ASSERT_TRUE(engine::base64Decode(" Zm9v\r\nYmFy\n\tZg==\n", out));
    EXPECT_EQ(out, bytesOf("foobarf"));
}

TEST(Base64, DecodingRejectsMalformedTextAndLeavesNothingBehind) {
    const char* const malformed[] = {
        "Zm9v!",     // character outside the alphabet
        "Zm9vYg",    // unpadded tail
        "Zm9",       // truncated group
        "Z===",      // padding where data must be
        "=Zg=",      // padding first
        "Zm=v",      // data after padding inside a group
        "Zg==Zg==",  // data after the padded end
        "Zm9v-_==",  // URL-safe alphabet is not ours
        "Zm9v\x80",  // high byte
    };
    for (const char* text : malformed) {
        SCOPED_TRACE(text);
        std::vector<uint8_t> out{9, 9};
        EXPECT_FALSE(engine::base64Decode(text, out));
        EXPECT_TRUE(out.empty());
    }
}

}  // namespace
