/*
 * Checks UTF-8 cutting, counting, validating and sanitizing on byte strings written out as hex
 * escapes.
 */
#include "engine/base/Utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, CutsAndCounts) {
    using namespace engine;
    // Sequences of 1, 2, 3 and 4 bytes follow each other, so ten bytes must count as 4 characters.
    EXPECT_EQ(utf8Length("a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"), 4u);
    EXPECT_EQ(utf8Prefix("a\xC3\xA9\xE4\xB8\xAD", 2), "a\xC3\xA9");
    EXPECT_EQ(utf8Prefix("ab", 5), "ab");
}

TEST(Utf8, SanitizeDropsOrReplacesWhatIsNotWellFormed) {
    using namespace engine;
    struct Case {
        const char* in;
        const char* dropped;
        const char* replaced;  // with "?" per bad byte
    };
    const Case cases[] = {
        {"\xC0\xAF", "", "??"},                   // overlong slash
        {"\xED\xA0\x80x", "x", "???x"},           // a surrogate
        {"\xF4\x90\x80\x80", "", "????"},         // past U+10FFFF
        {"\xE4\xB8", "", "??"},                   // cut short
        {"ok\x80", "ok", "ok?"},                  // stray continuation byte
        {"J\xC3\xB6rg", "J\xC3\xB6rg", "J\xC3\xB6rg"},  // well-formed stays as it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(utf8Sanitize(c.in), c.dropped);
        EXPECT_EQ(utf8Sanitize(c.in, "?"), c.replaced);
        // A string is well-formed exactly when dropping bad bytes changes nothing, so the dropped
        // column also gives the expected validity: "ok\x80" differs from "ok" and must be invalid.
        EXPECT_EQ(utf8IsValid(c.in), std::string(c.in) == c.dropped);
    }
}

}  // namespace
