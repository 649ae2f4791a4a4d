#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "engine/scene/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/media/Image.h"
#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/media/Texture2D.h"
#include "engine/media/TextureCache.h"
#include "engine/support/TempDir.h"
#include "engine/support/TestImages.h"

using namespace engine;

namespace {

using testsupport::solidImage;

// Director, cache and search paths are process-wide, so they are put back on both sides of a test.
// A "red.png" left over from another test would otherwise be returned in place of the one written
// here.
class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        cache()->removeAllTextures();
        savedPaths_ = FileUtils::getInstance().getSearchPaths();
        FileUtils::getInstance().addSearchPath(dir_.path(), true);
        // A failed assertion in SetUp makes GoogleTest skip the test body, so no test runs without
        // this picture.
        ASSERT_TRUE(savePNG(solidImage(12, 7, 255, 0, 0), dir_.file("red.png")));
    }
    void TearDown() override {
        cache()->removeAllTextures();
        FileUtils::getInstance().setSearchPaths(savedPaths_);
        Director::getInstance()->reset();
    }
    static TextureCache* cache() { return TextureCache::getInstance(); }
    testsupport::TempDir dir_;
    std::vector<std::string> savedPaths_;
};

TEST_F(TextureCacheTest, OnePictureIsDecodedOnceWhateverNameReachesIt) {
    Texture2D* byName = cache()->addImage("red.png");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(cache()->addImage("red.png"), byName);
    // The short name and the full path must lead to the same entry; the count of 1 below rules out
    // a second copy under the other name.
    EXPECT_EQ(cache()->addImage(dir_.file("red.png")), byName);
    EXPECT_EQ(cache()->getTextureForKey("red.png"), byName);
    EXPECT_EQ(cache()->getTextureForKey(dir_.file("red.png")), byName);
    EXPECT_EQ(cache()->getTextureCount(), 1u);
    // The real picture, pixels and all, even without a window.
    EXPECT_EQ(byName->getPixelsWide(), 12);
    EXPECT_EQ(byName->getPixelsHigh(), 7);
    ASSERT_EQ(byName->getPixels().size(), 12u * 7u * 4u);
    EXPECT_EQ(byName->getPixels()[0], 255);
    EXPECT_EQ(byName->getPixels()[1], 0);
    // The name stays as it was first asked for, although the full path was used later on.
    EXPECT_EQ(byName->getName(), "red.png");
}

TEST_F(TextureCacheTest, MissingOrBrokenPictureGivesNullAndOneLogLine) {
    std::ofstream(dir_.file("broken.png")) << "this is not a picture";
    struct Case { const char* file; const char* logged; };
    // Three kinds of failure: a file that does not exist, one that is no picture, and an empty
    // name. The log has to mention the file, or say that no picture was named.
    for (const Case& c : {Case{"nowhere.png", "nowhere.png"}, Case{"broken.png", "broken.png"}, Case{"", "no picture"}}) {
        SCOPED_TRACE(c.file);
        LogCapture log;
        EXPECT_EQ(cache()->addImage(c.file), nullptr);
        EXPECT_TRUE(log.contains(c.logged));
        // Asked again (a looping animation asks every round): still null, no new line for a file.
        const size_t lines = log.lines().size();
        EXPECT_EQ(cache()->addImage(c.file), nullptr);
        // The empty name is left out here: only for real file names is the second request required
        // to stay silent.
        if (*c.file) {
            EXPECT_EQ(log.lines().size(), lines);
        }
    }
    EXPECT_EQ(cache()->getTextureCount(), 0u);
}

// The splash screen's preload: many pictures in one call, decoded side by side, each cached once
// under its name exactly as addImage would; missing and broken ones are skipped.
TEST_F(TextureCacheTest, PreloadCachesManyPicturesAtOnceAsAddImageWould) {
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "tile_" + std::to_string(i) + ".png";
        // Each tile has its own width and red value, up to 43 and 234 for the last, so a result
        // stored under the wrong name is noticed.
        ASSERT_TRUE(savePNG(solidImage(4 + i, 3, uint8_t(i * 6), 0, 0), dir_.file(name)));
        names.push_back(name);
    }
    std::ofstream(dir_.file("broken.png")) << "not a picture";
    // The bad names go in among the good ones, at positions 5 and 9, so a skipped picture must not
    // shift the results of those behind it.
    names.insert(names.begin() + 5, "broken.png");
    names.insert(names.begin() + 9, "nowhere.png");
    names.push_back("tile_3.png");  // asked twice
    LogCapture log;
    // Of 43 names two fail, and the other 41 count as loaded. The repeated tile counts again but
    // adds no texture, hence 40 in the cache.
    EXPECT_EQ(cache()->addImages(names), 41u);
    EXPECT_EQ(cache()->getTextureCount(), 40u);
    EXPECT_TRUE(log.contains("broken.png"));
    EXPECT_TRUE(log.contains("nowhere.png"));
    for (int i = 0; i < 40; ++i) {
        Texture2D* t = cache()->getTextureForKey("tile_" + std::to_string(i) + ".png");
        ASSERT_NE(t, nullptr) << i;
        EXPECT_EQ(t->getPixelsWide(), 4 + i);
        EXPECT_EQ(t->getPixels()[0], uint8_t(i * 6));
        EXPECT_EQ(cache()->addImage("tile_" + std::to_string(i) + ".png"), t);  // nothing decoded again
    }
    EXPECT_EQ(cache()->addImage("broken.png"), nullptr);
}

TEST_F(TextureCacheTest, UnusedTexturesGoAndTexturesInUseStay) {
    ASSERT_TRUE(savePNG(solidImage(3, 3, 0, 0, 255), dir_.file("blue.png")));
    Sprite* shown = Sprite::create("red.png");
    ASSERT_NE(shown, nullptr);
    // The sprite has no parent, so without this reference the frame below would free it along with
    // the pool's other objects.
    RefPtr<Sprite> keep(shown);
    ASSERT_NE(cache()->addImage("blue.png"), nullptr);
    Director::getInstance()->mainLoop(1.f / 60);  // the frame's pool lets go of new objects

    // Blue is now held by the cache alone and goes; red is still held by the sprite and stays.
    cache()->removeUnusedTextures();
    EXPECT_EQ(cache()->getTextureForKey("blue.png"), nullptr);
    EXPECT_EQ(cache()->getTextureForKey("red.png"), keep->getTexture());
    // Removing a texture a sprite still shows only takes it out of the cache.
    cache()->removeTexture(keep->getTexture());
    EXPECT_EQ(cache()->getTextureCount(), 0u);
    // Reading the texture after its removal works because the sprite keeps its own reference.
    EXPECT_EQ(keep->getTexture()->getPixelsWide(), 12);
}

TEST_F(TextureCacheTest, ImageUnderAKeyIsCachedAndANewImageReplacesIt) {
    Texture2D* first = cache()->addImage(solidImage(4, 4, 1, 2, 3), "photo:player");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache()->getTextureForKey("photo:player"), first);
    // This sprite keeps the first texture alive while it is replaced. That also makes the pointer
    // comparison below meaningful, since a freed texture's address could be used again for the new
    // one.
    RefPtr<Sprite> oldPhoto(Sprite::createWithTexture(first));

    Texture2D* second = cache()->addImage(solidImage(9, 5, 4, 5, 6), "photo:player");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(cache()->getTextureForKey("photo:player"), second);
    EXPECT_EQ(second->getPixelsWide(), 9);
    // Still one entry: the new image takes over the key instead of being added next to the old
    // one.
    EXPECT_EQ(cache()->getTextureCount(), 1u);
    EXPECT_EQ(oldPhoto->getTexture()->getPixelsWide(), 4);  // still shown whole

    // Sprites load it by its key like a file.
    Sprite* byKey = Sprite::create("photo:player");
    ASSERT_NE(byKey, nullptr);
    EXPECT_EQ(byKey->getTexture(), second);

    // An image without pixels and an empty key both give null.
    EXPECT_EQ(cache()->addImage(Image{}, "photo:empty"), nullptr);
    EXPECT_EQ(cache()->addImage(solidImage(2, 2, 0, 0, 0), ""), nullptr);
}

}  // namespace

// A window's renderer keeps its own copy of a picture and drops the one in memory; whoever still
// reads the pixels (an alpha-tested clip, a re-upload for a new renderer) gets them decoded again
// from the file. Pictures made in memory have no file and always keep theirs.
TEST_F(TextureCacheTest, ReleasedPixelsComeBackFromTheFileOnlyForPicturesThatHaveOne) {
    Texture2D* fromFile = cache()->addImage("red.png");
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->getSourceFile(), dir_.file("red.png"));
    const std::vector<uint8_t> original = fromFile->getPixels();
    ASSERT_TRUE(fromFile->releasePixels());
    EXPECT_FALSE(fromFile->hasPixels());
    EXPECT_EQ(fromFile->getPixelsWide(), 12);  // the size stays for layout
    EXPECT_EQ(fromFile->getPixels(), original);
    EXPECT_EQ(fromFile->getReloadCount(), 1);
    EXPECT_EQ(fromFile->getPixels(), original);  // decoded once, then kept until released again
    EXPECT_EQ(fromFile->getReloadCount(), 1);

    Texture2D* inMemory = cache()->addImage(solidImage(3, 3, 0, 0, 255), "photo:1");
    ASSERT_NE(inMemory, nullptr);
    EXPECT_FALSE(inMemory->releasePixels());
    EXPECT_EQ(inMemory->getPixels().size(), 3u * 3u * 4u);

    // Drawn over (a label's canvas): the pixels no longer match the file, so they stay.
    fromFile->updatePixels(2, 2, std::vector<uint8_t>(16, 7));
    EXPECT_FALSE(fromFile->releasePixels());
    EXPECT_EQ(fromFile->getPixels(), std::vector<uint8_t>(16, 7));
}

TEST_F(TextureCacheTest, APictureWhoseFileIsGoneOrChangedGivesNoPixelsAndIsLoggedOnce) {
    struct Case { const char* name; bool removeFile; };
    for (const Case& c : {Case{"removed", true}, Case{"resized", false}}) {
        SCOPED_TRACE(c.name);
        const std::string file = dir_.file(std::string(c.name) + ".png");
        ASSERT_TRUE(savePNG(solidImage(4, 4, 0, 255, 0), file));
        Texture2D* texture = cache()->addImage(file);
        ASSERT_NE(texture, nullptr);
        ASSERT_TRUE(texture->releasePixels());
        if (c.removeFile) std::remove(file.c_str());
        else ASSERT_TRUE(savePNG(solidImage(5, 4, 0, 255, 0), file));
        LogCapture log;
        EXPECT_TRUE(texture->getPixels().empty());
        EXPECT_TRUE(log.contains("cannot be decoded again"));
        const size_t lines = log.lines().size();
        EXPECT_TRUE(texture->getPixels().empty());  // a clip samples it every frame: tried once
        EXPECT_EQ(log.lines().size(), lines);
        EXPECT_FALSE(texture->releasePixels());
    }
}
