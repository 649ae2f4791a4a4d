/*
 * Checks that mail links keep the address as it is and percent-encode the subject and body.
 */
#include "shell/MailLink.h"

#include <gtest/gtest.h>

namespace {

TEST(MailLink, TextsArePercentEncodedAndAddressIsThePath) {
    EXPECT_EQ(buildMailLink("support@example.org", "Ludo Support ", "Please write below your feedback / issue:"),
              "mailto:support@example.org?subject=Ludo%20Support%20&body=Please%20write%20below%20your%20feedback%20%2F%20issue%3A");
}

TEST(MailLink, ReservedCharactersInTextsCannotAddQueryFields) {
    // Left bare, the & would end the subject and start a cc field; as %26 it stays text.
    const std::string link = buildMailLink("a@b.c", "x&cc=evil@d.e", "?body=2");
    EXPECT_EQ(link, "mailto:a@b.c?subject=x%26cc%3Devil%40d.e&body=%3Fbody%3D2");
}

TEST(MailLink, Utf8BytesAreEncodedOneByOne) {
    EXPECT_EQ(percentEncode("\xC3\xA9-._~"), "%C3%A9-._~");
}

}  // namespace
