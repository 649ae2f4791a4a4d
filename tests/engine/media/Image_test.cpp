/*
 * Tests turning PNG and JPEG bytes into RGBA pixels and back, and above all what gets refused.
 * Samples are made in memory or in a temporary directory, and some are then damaged byte by byte
 * so that their headers lie about the size. A refusal is checked three ways: the call returns
 * false, the output is emptied, and the log names the reason. The log check matters because a
 * picture refused for the wrong reason would otherwise pass unnoticed.
 */
#include "engine/media/Image.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/support/TempDir.h"

namespace {

// Makes a test picture whose colours depend on x and y separately, so swapped axes, rows or
// channels show up in a comparison. Half of the pixels have alpha 128, which exposes colours that
// get multiplied by alpha on the way. Bytes wrap in wide pictures (x = 13 gives 260, stored as 4),
// which does no harm to an exact comparison. A negative size counts as 0 and gives no pixels.
engine::Image checkerboard(int width, int height) {
    engine::Image image;
    image.width = width;
    image.height = height;
    // Sized once and written in place: GCC 12 warns falsely about growing it pixel by pixel.
    image.pixels.assign(size_t(width > 0 ? width : 0) * size_t(height > 0 ? height : 0) * 4, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool dark = (x + y) % 2 == 0;
            // Rows lie one after another at 4 bytes a pixel: with width 7, the pixel at x = 2, y =
            // 1 starts at byte (7 + 2) * 4 = 36.
            uint8_t* p = &image.pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
            p[0] = uint8_t(dark ? 10 : 250);
            p[1] = uint8_t(x * 20);
            p[2] = uint8_t(y * 30);
            p[3] = uint8_t(dark ? 255 : 128);
        }
    return image;
}

std::vector<uint8_t> jpegOf(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    // RGBA32 means red, green, blue, alpha in memory order on any byte order, which is also how
    // the engine's pixels are laid out.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, r, g, b, 255));
    testsupport::TempDir dir;
    const std::string path = dir.file("photo.jpg");
    const int result = IMG_SaveJPG(surface, path.c_str(), 95);
    SDL_FreeSurface(surface);
    // Empty means that no JPEG could be written; callers assert on it before they use the bytes.
    if (result != 0) return {};
    return engine::FileUtils::getInstance().getDataFromFile(path);
}

TEST(Image, APngRoundTripKeepsEveryPixelAndItsAlpha) {
    const engine::Image original = checkerboard(7, 5);
    std::vector<uint8_t> png;
    ASSERT_TRUE(engine::encodePNG(original, png));
    // A PNG opens with an 8-byte signature whose second byte is 'P', so a longer result means
    // something follows the signature.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
    engine::Image decoded;
    ASSERT_TRUE(engine::decodeImage(png.data(), png.size(), decoded));
    EXPECT_EQ(decoded.width, 7);
    EXPECT_EQ(decoded.height, 5);
    // All 7 * 5 * 4 = 140 bytes must match, which a lossless format allows.
    EXPECT_EQ(decoded.pixels, original.pixels);
}

TEST(Image, TheScreenshotIsWrittenWholeAndReadsBack) {
    testsupport::TempDir dir;
    const std::string path = dir.file("Saved_Image.png");
    const engine::Image frame = checkerboard(64, 32);
    ASSERT_TRUE(engine::savePNG(frame, path));
    engine::Image back;
    ASSERT_TRUE(engine::decodeImageFile(path, back));
    EXPECT_EQ(back.pixels, frame.pixels);
}

TEST(Image, AJpegPhotoDecodesToRgba) {
    const std::vector<uint8_t> jpeg = jpegOf(16, 8, 200, 40, 90);
    ASSERT_FALSE(jpeg.empty()) << "no JPEG encoder to make the sample";
    engine::Image photo;
    ASSERT_TRUE(engine::decodeImage(jpeg.data(), jpeg.size(), photo));
    EXPECT_EQ(photo.width, 16);
    EXPECT_EQ(photo.height, 8);
    ASSERT_EQ(photo.pixels.size(), 16u * 8u * 4u);
    EXPECT_NEAR(photo.pixels[0], 200, 6);  // lossy, but close
    EXPECT_NEAR(photo.pixels[1], 40, 6);
    EXPECT_NEAR(photo.pixels[2], 90, 6);
    // JPEG stores no alpha, so the decoder has to fill in full opacity.
    EXPECT_EQ(photo.pixels[3], 255);
}

// Pictures arrive from other players and from the network: none of these may crash or allocate
// for a picture we would never show.
TEST(Image, BadOrOversizedPicturesAreRefusedWithALogLine) {
    std::vector<uint8_t> png;
    ASSERT_TRUE(engine::encodePNG(checkerboard(4, 4), png));
    // Cut in half, the file keeps its signature and size header, so it passes the early checks and
    // fails only in the decoder.
    std::vector<uint8_t> truncated(png.begin(), png.begin() + long(png.size() / 2));
    std::vector<uint8_t> hugePng = png;  // IHDR claims 100000 x 100000
    // Width and height are big-endian and follow the 8-byte signature, the chunk length and the
    // chunk type, so they start at bytes 16 and 20; 0x000186A0 is 100000. The chunk's checksum no
    // longer fits, so a message about the size also shows that the header is checked before
    // decoding.
    hugePng[16] = 0x00, hugePng[17] = 0x01, hugePng[18] = 0x86, hugePng[19] = 0xA0;
    hugePng[20] = 0x00, hugePng[21] = 0x01, hugePng[22] = 0x86, hugePng[23] = 0xA0;
    std::vector<uint8_t> hugeJpeg = jpegOf(8, 8, 1, 2, 3);
    ASSERT_FALSE(hugeJpeg.empty());
    // After the marker FF C0 come two length bytes and one for precision, then height at i + 5 and
    // width at i + 7; 0xEA60 is 60000. The search starts behind the two-byte start marker, and the
    // bound keeps the writes inside the vector.
    for (size_t i = 2; i + 9 < hugeJpeg.size(); ++i)  // the frame header: claim 60000 x 60000
        if (hugeJpeg[i] == 0xFF && hugeJpeg[i + 1] == 0xC0) {
            hugeJpeg[i + 5] = 0xEA, hugeJpeg[i + 6] = 0x60, hugeJpeg[i + 7] = 0xEA, hugeJpeg[i + 8] = 0x60;
            break;
        }
    const std::string text = "Dummy_photo_0.png is not here";
    // The last case is all zeros and has no valid signature either, so expecting "more than" fixes
    // the order: the byte count is checked before the format.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* logged;
    } cases[] = {
        {"nothing", {}, "no bytes"},
        {"text", std::vector<uint8_t>(text.begin(), text.end()), "not a PNG or JPEG"},
        {"a JPEG with no frame header", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x00, 0x00, 0xFF, 0xD9}, "no picture size"},
        {"half a PNG", truncated, "cannot decode"},
        {"a PNG claiming a huge size", hugePng, "larger than 8192"},
        {"a JPEG claiming a huge size", hugeJpeg, "larger than 8192"},
        {"more bytes than a photo may have", std::vector<uint8_t>(engine::kMaxImageBytes + 1, 0), "more than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::LogCapture logs;
        engine::Image out;
        // A nonzero width going in proves that a refusal clears the output instead of leaving old
        // values in it.
        out.width = 3;
        EXPECT_FALSE(engine::decodeImage(c.bytes.data(), c.bytes.size(), out));
        EXPECT_EQ(out.width, 0);
        EXPECT_TRUE(out.pixels.empty());
        EXPECT_TRUE(logs.contains(c.logged)) << (logs.lines().empty() ? "" : logs.lines().back());
    }
    engine::LogCapture logs;
    engine::Image out;
    EXPECT_FALSE(engine::decodeImageFile("no_such_photo.png", out));
    EXPECT_TRUE(logs.contains("no picture file no_such_photo.png"));
}

// Files that once made a decoder take gigabytes (a 70-byte bitmap, a 29-byte GIF) or leak (SVG).
TEST(Image, FormatsOtherThanPngAndJpegNeverReachADecoder) {
    for (const char* name : {"big.bmp", "big.gif", "svg-leak.svg"}) {
        SCOPED_TRACE(name);
        // The source directory comes from the build, so the samples are found whatever directory
        // the test runs in.
        std::ifstream in(std::string(LUDO_SOURCE_DIR) + "/tests/bad-inputs/" + name, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // An unreadable sample would come out empty and be refused for having no bytes, which
        // proves nothing about its format.
        ASSERT_FALSE(bytes.empty());
        engine::LogCapture logs;
        engine::Image out;
        EXPECT_FALSE(engine::decodeImage(bytes.data(), bytes.size(), out));
        EXPECT_TRUE(out.pixels.empty());
        EXPECT_TRUE(logs.contains("not a PNG or JPEG picture; refused"));
    }
}

TEST(Image, ACallersSmallerSizeLimitIsCheckedAgainstTheHeader) {
    const std::vector<uint8_t> jpeg = jpegOf(16, 8, 200, 40, 90);
    ASSERT_FALSE(jpeg.empty());
    engine::LogCapture logs;
    engine::Image out;
    // The limit applies to the longer side and includes the limit itself: 16x8 fails at 10 and
    // passes at 16.
    EXPECT_FALSE(engine::decodeImage(jpeg.data(), jpeg.size(), out, 10));
    EXPECT_TRUE(logs.contains("a 16x8 picture is larger than 10 pixels a side"));
    EXPECT_TRUE(engine::decodeImage(jpeg.data(), jpeg.size(), out, 16));
}

TEST(Image, EncodingRefusesPixelsThatDoNotMatchTheSize) {
    engine::Image wrong = checkerboard(4, 4);
    // One byte short: 63 instead of the 4 * 4 * 4 = 64 that the size calls for.
    wrong.pixels.pop_back();
    engine::Image empty;
    engine::Image tooWide = checkerboard(1, 1);
    tooWide.width = 9000;
    for (const engine::Image* image : {&wrong, &empty, &tooWide}) {
        // Starts with one byte in it, so an empty vector afterwards shows that the failed call
        // cleared it.
        std::vector<uint8_t> png{1};
        EXPECT_FALSE(engine::encodePNG(*image, png));
        EXPECT_TRUE(png.empty());
    }
}

}  // namespace
