/*
 * Checks how particle systems are built from property lists and how they behave as time passes.
 * The loading tests write a plist into the picture directory, create a system by its bare file
 * name, then compare its config, texture and log lines with what was written or with a default
 * ParticleConfig. The later tests add systems to the fixture's scene, move the clock with
 * seconds() and frames(), and read particle counts or the vertices that a visit produces. An
 * unreadable plist gives null, while a bad picture or number inside a readable one still gives a
 * system with a substitute.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/base/Base64.h"
#include "engine/media/Image.h"
#include "engine/base/Log.h"
#include "engine/nodes/ParticleExamples.h"
#include "engine/nodes/ParticlePlist.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/base/Random.h"
#include "engine/media/Texture2D.h"
#include "engine/ui/WidgetTestSupport.h"

using namespace engine;
using widget_test::SceneTest;

namespace {

// Loading by bare name relies on lookup finding this directory. The stream is a temporary, so it
// is flushed and closed at the end of its statement, before a test goes on to load the file.
std::string writeFile(const std::string& name, const std::string& text) {
    const std::string path = widget_test::pictureDir() + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Wrats the given entries in one top-level dictionary; body must already be complete key and value
// lines, because nothing here is escaped.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n" +
           body + "</dict>\n</plist>\n";
}

// std::to_string prints six decimals, so 2.5 is written as 2.500000 and 150 as 150.000000.
// Whole-number settings such as maxParticles therefore reach the reader as reals and must still
// convert to an int.
std::string key(const std::string& k, double v) {
    return "  <key>" + k + "</key>\n  <real>" + std::to_string(v) + "</real>\n";
}

// Adds nothing to SceneTest; it only gives these tests a group name of their own while they use
// its scene and clock.
class ParticleTest : public SceneTest {};

TEST_F(ParticleTest, FullPlistIsReadKeyByKey) {
    // The picture has to exist before the load, or the system would fall back to the soft dot and
    // the texture name checked at the end would not match.
    widget_test::writeOpaquePicture("star_particle.png", 8, 8);
    // emitterType appears twice, first as a real and last as an integer, both 0, so the result is
    // Gravity whichever entry is kept. The blend pair 770 and 1 is expected to come out as
    // BlendMode::Additive.
    const std::string body = key("maxParticles", 150) + key("duration", 2.5) + key("emitterType", 0) +
                             key("angle", 45) + key("angleVariance", 10) + key("speed", 120) +
                             key("speedVariance", 30) + key("particleLifespan", 1.5) +
                             key("particleLifespanVariance", 0.25) + key("startParticleSize", 32) +
                             key("finishParticleSize", 4) + key("startColorRed", 1) + key("startColorGreen", 0.5) +
                             key("startColorBlue", 0.25) + key("startColorAlpha", 1) +
                             key("startColorVarianceAlpha", 0.2) + key("finishColorAlpha", 0) +
                             key("sourcePositionVariancex", 20) + key("sourcePositionVariancey", 5) +
                             key("gravityx", 0) + key("gravityy", -200) + key("radialAcceleration", 15) +
                             key("tangentialAcceleration", -8) + key("blendFuncSource", 770) +
                             key("blendFuncDestination", 1) +
                             "  <key>textureFileName</key>\n  <string>star_particle.png</string>\n"
                             "  <key>emitterType</key>\n  <integer>0</integer>\n";
    writeFile("full.plist", plist(body));
    ParticleSystem* system = ParticleSystem::create("full.plist");
    // A fatal assertion, since the next line dereferences the pointer.
    ASSERT_NE(system, nullptr);
    const ParticleConfig& c = system->getConfig();
    EXPECT_EQ(c.totalParticles, 150);
    EXPECT_FLOAT_EQ(c.duration, 2.5f);
    EXPECT_EQ(c.mode, ParticleConfig::EmitterMode::Gravity);
    EXPECT_FLOAT_EQ(c.angle, 45);
    EXPECT_FLOAT_EQ(c.angleVar, 10);
    EXPECT_FLOAT_EQ(c.speed, 120);
    EXPECT_FLOAT_EQ(c.life, 1.5f);
    EXPECT_FLOAT_EQ(c.lifeVar, 0.25f);
    EXPECT_FLOAT_EQ(c.startSize, 32);
    EXPECT_FLOAT_EQ(c.endSize, 4);
    EXPECT_FLOAT_EQ(c.startColor.g, 0.5f);
    EXPECT_FLOAT_EQ(c.startColorVar.a, 0.2f);
    EXPECT_FLOAT_EQ(c.endColor.a, 0);
    EXPECT_EQ(c.positionVar, Vec2(20, 5));
    EXPECT_EQ(c.gravity, Vec2(0, -200));
    EXPECT_FLOAT_EQ(c.radialAccel, 15);
    EXPECT_FLOAT_EQ(c.tangentialAccel, -8);
    EXPECT_EQ(c.blend, BlendMode::Additive);
    // The config does not carry the picture's name in these checks, so it is read through the
    // node's description.
    NodeDescription d;
    system->describe(d);
    EXPECT_EQ(d.texture, "star_particle.png");
}

TEST_F(ParticleTest, PartialPlistKeepsDefaultsForWhatItLacks) {
    // Only three settings and a picture name that has no file behind it; anything else the config
    // holds has to come from its defaults.
    writeFile("partial.plist", plist(key("maxParticles", 30) + key("emitterType", 1) + key("maxRadius", 80) +
                                     "  <key>textureFileName</key>\n  <string>not_there.png</string>\n"));
    // Set up before the load so that the line logged during create() is caught.
    LogCapture logs;
    ParticleSystem* system = ParticleSystem::create("partial.plist");
    ASSERT_NE(system, nullptr);
    // Comparing with a default-constructed config rather than literals keeps this test valid when
    // the defaults are changed.
    const ParticleConfig defaults;
    const ParticleConfig& c = system->getConfig();
    EXPECT_EQ(c.totalParticles, 30);
    EXPECT_EQ(c.mode, ParticleConfig::EmitterMode::Radius);
    // In this mode the plist's maxRadius is the radius at which particles start.
    EXPECT_FLOAT_EQ(c.startRadius, 80);
    EXPECT_FLOAT_EQ(c.life, defaults.life);
    EXPECT_FLOAT_EQ(c.duration, defaults.duration);
    EXPECT_FLOAT_EQ(c.startSize, defaults.startSize);
    EXPECT_EQ(c.blend, defaults.blend);
    // The missing picture falls back to the soft dot, with a line in the log.
    EXPECT_EQ(system->getTexture(), ParticleSystem::softDotTexture());
    EXPECT_TRUE(logs.contains("not_there.png"));
    scene->addChild(system);
    // The fallback has to be usable, not merely non-null: the system must still emit with the
    // substitute texture.
    seconds(1);
    EXPECT_GT(system->getParticleCount(), 0u);
}

TEST_F(ParticleTest, BadFilesGiveNullAndALogLine) {
    struct Case {
        const char* name;
        const char* text;
        const char* logged;
    };
    // In order: the closing tags are missing, a tag is unknown, a closing tag does not match its
    // opener, the XML is fine but the root is an array, there is no text, and the data is in
    // binary form. The array parses, so it gets a different message from the rest.
    const Case cases[] = {
        {"broken.plist", "<plist><dict><key>maxParticles</key><real>3</real>", "not a property list"},
        {"wrongtag.plist", "<plist><dict><key>a</key><banana>1</banana></dict></plist>", "not a property list"},
        {"mismatched.plist", "<plist><dict><key>a</key><real>1</integer></dict></plist>", "not a property list"},
        {"array.plist", "<plist><array><real>1</real></array></plist>", "no emitter dictionary"},
        {"empty.plist", "", "not a property list"},
        {"binary.plist", "bplist00\x01\x02", "not a property list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(c.name, c.text);
        // A fresh capture in each round, so that a message from an earlier case cannot satisfy a
        // later one.
        LogCapture logs;
        EXPECT_EQ(ParticleSystem::create(c.name), nullptr);
        EXPECT_TRUE(logs.contains(c.logged));
    }
    // A file that is not there differs from one that cannot be parsed: the log line has to name
    // the file that was asked for.
    LogCapture logs;
    EXPECT_EQ(ParticleSystem::create("no_such_effect.plist"), nullptr);
    EXPECT_TRUE(logs.contains("no_such_effect.plist"));
}

// Particle editors embed the picture in the plist: base64 of the PNG file, usually gzipped.
TEST_F(ParticleTest, EmbeddedPicturesAreReadGzippedOrPlainAndBadOnesFallBack) {
    Image red;
    red.width = 6;
    red.height = 5;
    // 6 x 5 gives 30 pixels, each appended as four bytes, so the buffer ends at 120 bytes. The red
    // value 250 is what the loop below looks for after the round trip.
    for (int i = 0; i < 30; ++i) red.pixels.insert(red.pixels.end(), {250, 10, 10, 255});
    std::vector<uint8_t> png;
    ASSERT_TRUE(encodePNG(red, png));
    // gzip it the way the editors do.
    std::vector<uint8_t> gz(png.size() + 64);
    // Zero-initialising leaves the allocator hooks null, which tells zlib to use its own;
    // deflateInit2 reads them, so this must come first.
    z_stream z{};
    // The window is 15 bits, and the added 16 asks zlib for a gzip header and trailer instead of
    // its own wrapper.
    ASSERT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    z.next_in = png.data();
    z.avail_in = uInt(png.size());
    z.next_out = gz.data();
    z.avail_out = uInt(gz.size());
    // Everything goes through in one call. Z_STREAM_END comes back only if the whole output
    // fitted, which the 64 spare bytes allow for: PNG data is already compressed and may grow
    // slightly.
    ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    // Cuts off the unused tail, which would otherwise be encoded as part of the picture.
    gz.resize(z.total_out);
    deflateEnd(&z);

    std::ifstream in(std::string(LUDO_SOURCE_DIR) + "/tests/bad-inputs/big.bmp", std::ios::binary);
    // The extra parentheses around the first iterator stop the line from being parsed as a
    // function declaration.
    const std::vector<uint8_t> bitmap((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that failed to open reads as empty, and the last case would then reach the soft dot
    // without ever testing an oversized bitmap.
    ASSERT_FALSE(bitmap.empty());

    // tag defaults to "string", so only the case that stores its picture in a data element has to
    // name one.
    struct Case { const char* file; std::string data; bool picture; const char* tag = "string"; };
    // The truncated case keeps 12 bytes, the 10 of the fixed gzip header and 2 of compressed data,
    // so it looks like gzip but cannot be finished. The bitmap's claimed size would need 3.6 GB at
    // four bytes a pixel.
    const Case cases[] = {{"gzipped.plist", base64Encode(gz), true},
                          {"plain.plist", base64Encode(png), true},
                          {"datatag.plist", base64Encode(gz), true, "data"},
                          {"notbase64.plist", "%%% not base64 %%%", false},
                          {"truncated.plist", base64Encode(std::vector<uint8_t>(gz.begin(), gz.begin() + 12)), false},
                          {"bitmap.plist", base64Encode(bitmap), false}};  // claims 30000 x 30000
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        writeFile(c.file, plist(key("maxParticles", 5) + "  <key>textureFileName</key>\n  <string></string>\n" +
                                "  <key>textureImageData</key>\n  <" + c.tag + ">" + c.data + "</" + c.tag + ">\n"));
        LogCapture logs;
        ParticleSystem* system = ParticleSystem::create(c.file);
        // Bad pictures included: the plist itself is sound, so only the texture may differ.
        ASSERT_NE(system, nullptr);
        Texture2D* t = system->getTexture();
        if (c.picture) {
            // Pointer comparison is enough to tell the cases apart, because the fallback is the
            // texture that softDotTexture() returns.
            ASSERT_NE(t, ParticleSystem::softDotTexture());
            EXPECT_EQ(t->getPixelsWide(), 6);
            // First byte of the first pixel, its red value, unchanged by the PNG, gzip and base64
            // steps.
            EXPECT_EQ(t->getPixels()[0], 250);
        } else {
            EXPECT_EQ(t, ParticleSystem::softDotTexture());
            EXPECT_TRUE(logs.contains("soft dot"));
        }
    }
}

TEST_F(ParticleTest, NonNumbersInAGoodFileKeepTheirDefaults) {
    // Three kinds of mismatch: text that is no number leaves speed alone, text with spaces around
    // a number is read as 30, and a boolean true counts as 1 particle.
    writeFile("odd.plist", plist("  <key>speed</key>\n  <string>fast</string>\n" + key("life", 2) +
                                 "  <key>angle</key>\n  <string> 30 </string>\n"
                                 "  <key>maxParticles</key>\n  <true/>\n"));
    ParticleSystem* system = ParticleSystem::create("odd.plist");
    ASSERT_NE(system, nullptr);
    EXPECT_FLOAT_EQ(system->getConfig().speed, ParticleConfig().speed);
    EXPECT_FLOAT_EQ(system->getConfig().angle, 30);
    EXPECT_EQ(system->getConfig().totalParticles, 1);
}

// Numbers no int (or float) can hold once reached a plain conversion: undefined behaviour.
TEST_F(ParticleTest, NumbersOutOfRangeKeepTheirDefaultsWithALogLine) {
    std::ifstream in(std::string(LUDO_SOURCE_DIR) + "/tests/bad-inputs/plist-int-overflow.plist", std::ios::binary);
    const std::string overflow((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An empty file would be refused as no property list at all, and the test would fail for a
    // reason unrelated to number ranges.
    ASSERT_FALSE(overflow.empty());
    writeFile("overflow.plist", overflow);
    // -99999999999 lies below the smallest 32-bit int, -2147483648, and 1e300 lies far above the
    // largest float, about 3.4e38.
    writeFile("huge.plist", plist("  <key>maxParticles</key>\n  <integer>-99999999999</integer>\n"
                                  "  <key>speed</key>\n  <real>1e300</real>\n"
                                  "  <key>blendFuncDestination</key>\n  <real>-1e300</real>\n"));
    const ParticleConfig defaults;
    // Both files go through the same checks. A field that one of them leaves out passes as well,
    // since it holds its default anyway.
    for (const char* name : {"overflow.plist", "huge.plist"}) {
        SCOPED_TRACE(name);
        LogCapture logs;
        ParticleSystem* system = ParticleSystem::create(name);
        ASSERT_NE(system, nullptr);
        const ParticleConfig& c = system->getConfig();
        EXPECT_EQ(c.mode, defaults.mode);
        EXPECT_EQ(c.positionType, defaults.positionType);
        EXPECT_EQ(c.blend, defaults.blend);
        EXPECT_FLOAT_EQ(c.speed, defaults.speed);
        EXPECT_TRUE(logs.contains("out of range; its default is kept"));
    }
}

TEST_F(ParticleTest, PlistReaderHandlesEntitiesCommentsAndNesting) {
    PlistValue root;
    std::string error;
    ASSERT_TRUE(parsePlist("<?xml version=\"1.0\"?><!-- made by hand --><plist><dict>"
                           "<key>name</key><string>a &amp; b &lt;c&gt; &#233;</string>"
                           "<key>list</key><array><integer>-3</integer><false/><dict/></array>"
                           "<key>empty</key><string/></dict></plist>",
                           root, error))
        << error;
    ASSERT_NE(root.find("name"), nullptr);
    // Character 233 is é, which takes the two bytes C3 A9 in UTF-8; the reader has to encode it,
    // not store the single byte 233.
    EXPECT_EQ(root.find("name")->text, "a & b <c> \xC3\xA9");
    // The empty dictionary at the end of the list counts as an element too.
    ASSERT_EQ(root.find("list")->array.size(), 3u);
    EXPECT_EQ(root.find("list")->array[0].number, -3);
    EXPECT_EQ(root.find("list")->array[1].type, PlistValue::Type::Boolean);
    EXPECT_EQ(root.find("empty")->text, "");

    // A runaway nesting depth is refused, not recursed into.
    std::string deep = "<plist>";
    for (int i = 0; i < 200; ++i) deep += "<array>";
    // The arrays are still open here, so this text is malformed as well as deep, and only the
    // refusal is checked.
    EXPECT_FALSE(parsePlist(deep, root, error));
    // With its closing tags added the text is valid, which leaves depth as the only ground for
    // refusing it; the error text confirms that.
    for (int i = 0; i < 200; ++i) deep += "</array>";
    deep += "</plist>";
    EXPECT_FALSE(parsePlist(deep, root, error)) << "well formed, but deeper than any emitter";
    EXPECT_EQ(error, "nested too deep");
}

TEST_F(ParticleTest, OneShotSystemRemovesItselfAfterItsParticlesDie) {
    for (bool autoRemove : {true, false}) {
        SCOPED_TRACE(autoRemove ? "auto-remove" : "kept");
        ParticleSystem* burst = ParticleFire::create();
        burst->setDuration(0.1f);
        burst->setSpeed(500);
        burst->setLife(0.5f);
        burst->getConfig();
        burst->setAutoRemoveOnFinish(autoRemove);
        burst->setPosition(320, 568);
        scene->addChild(burst, 100);
        // Auto-removal drops the scene's reference. This one keeps the system alive so the checks
        // after it can still read it, and the release() below balances it.
        burst->retain();
        // Past the 0.1 s of emission but well inside the particles' life of about 0.5 s: the
        // system is inactive, yet still has particles to draw and must stay in the scene.
        seconds(0.2f);
        EXPECT_FALSE(burst->isActive());
        EXPECT_GT(burst->getParticleCount(), 0u);
        EXPECT_EQ(burst->getParent(), scene);
        seconds(0.8f);  // the longest life is 0.5 s plus its variance
        EXPECT_EQ(burst->getParticleCount(), 0u);
        // True in both rounds: the parent is gone exactly when auto-removal was asked for.
        EXPECT_EQ(burst->getParent() == nullptr, autoRemove);
        // Needed for the round that kept its system, so the next burst starts in a scene without
        // it.
        burst->removeFromParent();
        burst->release();
    }
}

TEST_F(ParticleTest, StopLetsParticlesRunOutAndResetStartsAgain) {
    ParticleSystem* snow = ParticleSnow::create();
    scene->addChild(snow);
    seconds(1);
    const size_t running = snow->getParticleCount();
    EXPECT_GT(running, 0u);
    snow->stopSystem();
    // One frame after the stop, particles already in the air must still be there; stopping ends
    // emission only.
    frames(1);
    EXPECT_GT(snow->getParticleCount(), 0u);
    // Long enough for the last flakes to live out their time.
    seconds(8);
    EXPECT_EQ(snow->getParticleCount(), 0u);
    EXPECT_EQ(snow->getParent(), scene);  // auto-remove is off by default
    snow->resetSystem();
    seconds(1);
    EXPECT_GT(snow->getParticleCount(), 0u);
}

TEST_F(ParticleTest, ParticlesLeaveTheEmittersPositionAtItsSpeed) {
    // A thin stream to the right: every particle lies on the ray from the emitter, no further out
    // than its speed carried it.
    auto farthestAfterOneSecond = [this](float speed) {
        ParticleConfig config;
        config.angle = 0;
        config.speed = speed;
        // Longer than the second being simulated, so no particle dies and the first one emitted
        // stays the farthest out.
        config.life = 10;
        config.startSize = 2;
        config.emissionRate = 30;
        config.totalParticles = 100;
        ParticleSystem* stream = ParticleSystem::createWithConfig(config);
        stream->setPosition(100, 200);
        scene->addChild(stream);
        seconds(1);
        // Visiting with the identity transform leaves the emitter's own position in the vertices,
        // which is why the limits below are written around (100, 200).
        DrawList list;
        stream->visit(list, AffineTransform::IDENTITY);
        stream->removeFromParent();
        // The limits start out reversed, so the first vertex replaces all of them.
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const DrawCommand& c : list.commands())
            for (const Vertex& v : c.vertices) {
                minX = std::min(minX, v.pos.x), maxX = std::max(maxX, v.pos.x);
                minY = std::min(minY, v.pos.y), maxY = std::max(maxY, v.pos.y);
            }
        // A particle of size 2 reaches 1 beyond its centre. One still at the emitter spans x from
        // 99 and y from 199 to 201; the 0.01 absorbs float rounding.
        EXPECT_GE(minX, 99.0f - 0.01f);
        EXPECT_GE(minY, 199.0f - 0.01f);
        EXPECT_LE(maxY, 201.0f + 0.01f);
        // Takes the half width and the emitter's x off the right edge: an edge at 151 means a
        // centre at 150, a distance of 50.
        return maxX - 1 - 100;  // the quads are 2 wide
    };
    const float slow = farthestAfterOneSecond(50);
    const float fast = farthestAfterOneSecond(100);
    // At 30 particles a second births are 1/30 s apart, about 1.7 units of travel at speed 50, so
    // the farthest one falls a little short of the full 50.
    EXPECT_GT(slow, 45.0f);
    EXPECT_LE(slow, 50.0f + 0.01f);
    // Both runs emit on the same schedule, so doubling the speed must double the distance.
    EXPECT_NEAR(fast, 2 * slow, 0.1f);
}

TEST_F(ParticleTest, SameSeedSameParticles) {
    auto run = [this] {
        // Seeding comes before create(), so any number drawn from then on, at set-up or during
        // emission, repeats in the second run.
        Random::getInstance().seed(42);
        ParticleSystem* sun = ParticleSun::create();
        sun->setPosition(100, 100);
        scene->addChild(sun);
        seconds(0.5f);
        DrawList list;
        sun->visit(list, AffineTransform::IDENTITY);
        // A sun left in the scene would go on drawing random numbers during the second run and
        // shift its sequence.
        sun->removeFromParent();
        std::vector<float> xs;
        for (const DrawCommand& c : list.commands())
            for (const Vertex& v : c.vertices) xs.push_back(v.pos.x);
        return xs;
    };
    const std::vector<float> first = run();
    // Without this, two runs that drew nothing would compare equal.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(run(), first);
}

TEST_F(ParticleTest, EveryBuiltInKindEmits) {
    ParticleSystem* kinds[] = {ParticleFire::create(), ParticleSmoke::create(), ParticleFlower::create(),
                               ParticleRain::create(), ParticleSnow::create(),  ParticleSun::create()};
    for (ParticleSystem* s : kinds) {
        ASSERT_NE(s, nullptr);
        scene->addChild(s);
    }
    seconds(0.5f);
    for (ParticleSystem* s : kinds) {
        EXPECT_GT(s->getParticleCount(), 0u) << s->getClassName();
        // Rates differ between the kinds, so only the bounds are checked: something was emitted,
        // and never more than the system's own maximum.
        EXPECT_LE(s->getParticleCount(), size_t(s->getTotalParticles()));
    }
}

}  // namespace
