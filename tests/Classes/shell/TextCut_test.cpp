#include "shell/TextCut.h"

#include <gtest/gtest.h>

namespace {

struct CutCase {
    const char* what;
    std::string in, out;
};

TEST(TextCut, ShownNamesAreCutAtSeventeenBytes) {
    const CutCase cases[] = {
        {"short name", "Guest0111", "Guest0111"},
        {"exactly 17 bytes", "ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNOPQ"},
        {"18 bytes", "ABCDEFGHIJKLMNOPQR", "ABCDEFGHIJKLMNOPQ..."},
        {"20 bytes", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQ..."},
        // 16 ASCII bytes then a two-byte character: byte 17 would be half of it.
        {"two-byte char across the cut", "ABCDEFGHIJKLMNOP\xC3\xA9xyz", "ABCDEFGHIJKLMNOP..."},
        // 15 ASCII then a four-byte emoji straddling bytes 16..19.
        {"four-byte char across the cut", "ABCDEFGHIJKLMNO\xF0\x9F\x98\x80xyz", "ABCDEFGHIJKLMNO..."},
        // Six three-byte characters = 18 bytes: keep five (15 bytes).
        {"all three-byte chars", "\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80",
         "\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80..."},
        {"char ending exactly at 17", "ABCDEFGHIJKLMNO\xC3\xA9Z", "ABCDEFGHIJKLMNO\xC3\xA9..."},
    };
    for (const auto& c : cases) EXPECT_EQ(cutTextWithEllipsis(c.in), c.out) << c.what;
}

TEST(TextCut, BrokenUtf8NeverGrowsBeyondTheLimit) {
    const std::string junk(30, '\x80');  // nothing but continuation bytes
    EXPECT_EQ(utf8Prefix(junk, 17).size(), 17u);
    EXPECT_EQ(utf8Prefix("\xE4\xB8\x80", 2), "");
}

}  // namespace
