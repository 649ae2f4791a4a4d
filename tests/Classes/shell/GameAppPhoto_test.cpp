// Photo text: pictures as base64 of their file bytes, and the texture shown for any text.
#include "Classes/support/ShellTestSupport.h"
#include "engine/base/Base64.h"
#include "engine/media/Image.h"
#include "engine/media/Texture2D.h"

using namespace shelltest;

namespace {

// Fixture with nothing of its own: the set-up, `kAvatarPng` and the picture files come from the
// shared shell support.
class PhotoTest : public ShellTest {};

// Follows one picture both ways: the decoded text must equal the file byte for byte, and the
// texture built from that text must hold the same pixels as the file decoded directly.
TEST_F(PhotoTest, PhotoTextOfAFileRebuildsTheSamePicture) {
    const std::string text = GameApp::getPhotoTextFromImage("avatar.png");
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(engine::base64Decode(text, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), kAvatarPng);

    engine::Texture2D* texture = GameApp::getPhotoTextureFromString(text);
    ASSERT_NE(texture, nullptr);
    engine::Image original;
    ASSERT_TRUE(engine::decodeImageFile("avatar.png", original));
    EXPECT_EQ(texture->getPixelsWide(), 4);
    EXPECT_EQ(texture->getPixelsHigh(), 3);
    EXPECT_EQ(texture->getPixels(), original.pixels);
}

TEST_F(PhotoTest, AMissingFileGivesAnEmptyPhotoText) {
    EXPECT_EQ(GameApp::getPhotoTextFromImage("no_such_picture.png"), "");
}

TEST_F(PhotoTest, BadPhotoTextsShowThePlaceholder) {
    const std::string notAPicture = engine::base64Encode(reinterpret_cast<const uint8_t*>("hello world"), 11);
    // A PNG's signature and header chunk take 8 + 25 = 33 bytes, so 30 bytes stop inside that
    // chunk: the base64 is valid and the start looks right, but no pixels follow.
    const std::string truncatedPng = engine::base64Encode(
        std::vector<uint8_t>(kAvatarPng.begin(), kAvatarPng.begin() + 30));
    // 'A' is the base64 digit zero and the length divides by four, so the text itself is well
    // formed.
    const std::string huge(4u << 20, 'A');  // 3 MiB of decoded zeros
    struct Case { const char* what; std::string text; };
    const Case cases[] = {
        {"empty text", ""},
        {"not base64", "%%%not base64%%%"},
        {"base64 of text", notAPicture},
        {"half a picture", truncatedPng},
        {"beyond the size cap", huge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Texture2D* texture = GameApp::getPhotoTextureFromString(c.text);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getName(), "Dummy_photo_0.png");
        // The avatar is 4 pixels wide and the placeholder 2, so the width tells them apart.
        EXPECT_EQ(texture->getPixelsWide(), 2);
    }
}

}  // namespace
