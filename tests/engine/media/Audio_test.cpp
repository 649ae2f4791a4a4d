/*
 * Exercises the audio interface through its two backends: a recorder that only notes calls, and a
 * real SDL_mixer player on SDL's silent device. The backend is global to the process, so a test
 * picks it first with useHeadless() or useMixer() and then works on the reference it gets back.
 * Audio::recorder() tells which one is active, being null while the mixer runs. The mixer tests
 * generate their own sound files and read them through FileUtils search paths.
 */
#include "engine/media/Audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/support/TempDir.h"

namespace {

using Args = std::vector<std::string>;

TEST(AudioRecorder, EveryCallIsRecordedWithItsArguments) {
    // The exact call count further down relies on useHeadless() handing over a recorder with no
    // calls from earlier tests.
    engine::AudioRecorder& audio = engine::Audio::useHeadless();
    EXPECT_EQ(&engine::Audio::getInstance(), &audio);
    EXPECT_EQ(engine::Audio::recorder(), &audio);
    audio.preloadBackgroundMusic("bg_music.mp3");
    audio.playBackgroundMusic("bg_music.mp3", true);
    const unsigned click = audio.playEffect("Button_Click.mp3");
    const unsigned voice = audio.playEffect("wow.mp3", true, 1.5f, -0.5f, 0.25f);
    audio.stopAllEffects();
    ASSERT_EQ(audio.calls().size(), 5u);
    EXPECT_EQ(audio.calls()[1].name, "playBackgroundMusic");
    EXPECT_EQ(audio.calls()[1].args, (Args{"bg_music.mp3", "true"}));
    // Arguments the caller left out are recorded with their default values, and numbers are
    // written in their shortest form, "1" and not "1.0".
    EXPECT_EQ(audio.calls()[2].args, (Args{"Button_Click.mp3", "false", "1", "0", "1"}));
    EXPECT_EQ(audio.calls()[3].args, (Args{"wow.mp3", "true", "1.5", "-0.5", "0.25"}));
    EXPECT_EQ(audio.callNames().back(), "stopAllEffects");
    // Zero is the id for "nothing played", so even a recorded effect needs a nonzero id, and two
    // effects need different ones.
    EXPECT_NE(click, 0u);
    EXPECT_NE(voice, click);
    EXPECT_EQ(audio.currentMusic(), "bg_music.mp3");
}

TEST(AudioRecorder, MusicStateFollowsPlayPauseResumeAndStop) {
    engine::AudioRecorder& audio = engine::Audio::useHeadless();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();  // pausing nothing does not start anything
    audio.resumeBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.playBackgroundMusic("bg_music.mp3");
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

TEST(AudioRecorder, VolumesAreKeptBetweenZeroAndOne) {
    engine::AudioRecorder& audio = engine::Audio::useHeadless();
    // NaN is in the table because comparisons with it are false, so a clamp made of plain
    // comparisons can let it through; it must end up as 0.
    const struct {
        float asked, kept;
    } cases[] = {{0.3f, 0.3f}, {0.001f, 0.001f}, {0.0f, 0.0f}, {1.5f, 1.0f}, {-1.0f, 0.0f}, {std::nanf(""), 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        audio.setBackgroundMusicVolume(c.asked);
        audio.setEffectsVolume(c.asked);
        // Compared exactly on purpose: a value within range comes back as it was set. SDL_mixer
        // counts volume in 128 whole steps, where 0.001 would turn into 0.
        EXPECT_EQ(audio.getBackgroundMusicVolume(), c.kept);
        EXPECT_EQ(audio.getEffectsVolume(), c.kept);
    }
}

// ---- SDL_mixer on SDL's silent "dummy" device --------------------------------------------------

// A short 16-bit mono WAV of a square wave.
std::string wavBytes() {
    const uint32_t samples = 4410, rate = 44100;
    std::string out = "RIFF";
    // WAV numbers are little-endian, so the low byte goes first: 44100 is 0xAC44 and is written as
    // 44 AC 00 00.
    auto u32 = [&out](uint32_t v) { for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xff); };
    auto u16 = [&out](uint16_t v) { out += char(v & 0xff); out += char(v >> 8); };
    // The RIFF size counts what follows it: 4 bytes for "WAVE", 24 for the format chunk and 8 for
    // the data header make 36, plus 8820 bytes of samples gives 8856.
    u32(36 + samples * 2);
    out += "WAVEfmt ";
    // A 16-byte format chunk: PCM, one channel, 44100 samples and 88200 bytes a second, 2 bytes
    // per sample, 16 bits. These must agree with the samples written below.
    u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
    out += "data";
    u32(samples * 2);
    // The sign flips every 50 samples, which gives a 441 Hz tone lasting 0.1 s. The cast keeps the
    // two's complement bits, so -8000 is stored as 57536.
    for (uint32_t i = 0; i < samples; ++i) u16(uint16_t((i / 50) % 2 ? 8000 : -8000));
    return out;
}

// Prepares sound files and the silent driver but leaves opening the mixer to each test, because
// SDL reads the driver variable when it opens audio and one test has to change it first.
class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedPaths_ = engine::FileUtils::getInstance().getSearchPaths();
        // The search paths are replaced, not extended, so a name like "cool.mp3" stays missing
        // whatever sounds lie elsewhere.
        engine::FileUtils::getInstance().setSearchPaths({sounds_.path()});
        // The game asks for ".mp3" names; what lies there is decoded by its contents.
        std::ofstream(sounds_.file("Button_Click.mp3"), std::ios::binary) << wavBytes();
        std::ofstream(sounds_.file("bg_music.mp3"), std::ios::binary) << wavBytes();
        std::ofstream(sounds_.file("broken.mp3"), std::ios::binary) << "this is no sound at all";
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override {
        // Going back to the recorder keeps the mixer from staying active for tests that run later
        // in the same process.
        engine::Audio::useHeadless();
        ::unsetenv("SDL_AUDIODRIVER");
        engine::FileUtils::getInstance().setSearchPaths(savedPaths_);
    }

    testsupport::TempDir sounds_;
    std::vector<std::string> savedPaths_;
};

TEST_F(MixerTest, SoundsPlayWhateverTheirNameSays) {
    engine::Audio& audio = engine::Audio::useMixer();
    // If the device fails to open, useMixer() falls back to a recorder, and the checks below would
    // then say nothing about the mixer, so the test stops here.
    ASSERT_EQ(engine::Audio::recorder(), nullptr) << "the dummy device did not open";
    audio.preloadEffect("Button_Click.mp3");
    EXPECT_NE(audio.playEffect("Button_Click.mp3", false, 1.0f, -1.0f, 0.5f), 0u);
    const unsigned looping = audio.playEffect("Button_Click.mp3", true);
    EXPECT_NE(looping, 0u);
    audio.stopEffect(looping);
    audio.setEffectsVolume(0.5f);
    EXPECT_EQ(audio.getEffectsVolume(), 0.5f);

    audio.playBackgroundMusic("bg_music.mp3", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.setBackgroundMusicVolume(0.3f);
    // 0.3 falls between two SDL_mixer steps (0.3 * 128 = 38.4), so the getter has to return the
    // value asked for, not one read back from the mixer.
    EXPECT_EQ(audio.getBackgroundMusicVolume(), 0.3f);
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());

    // Looped, so it is sure to be playing at the unload; the clip lasts only 0.1 s and a single
    // run could already be over.
    audio.playEffect("Button_Click.mp3", true);
    audio.unloadEffect("Button_Click.mp3");  // while it plays
    EXPECT_NE(audio.playEffect("Button_Click.mp3"), 0u);  // loads again
    audio.end();
    EXPECT_EQ(audio.playEffect("Button_Click.mp3"), 0u);  // after the end nothing plays, nothing breaks
}

TEST_F(MixerTest, AnUndecodableOrMissingSoundIsLoggedOnceAndSkipped) {
    engine::Audio& audio = engine::Audio::useMixer();
    ASSERT_EQ(engine::Audio::recorder(), nullptr) << "the dummy device did not open";
    engine::LogCapture logs;
    // The broken file is requested six times, three as an effect and three as music, yet one log
    // line is expected, so both ways of playing share the memory of what was already reported.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(audio.playEffect("broken.mp3"), 0u);
        audio.playBackgroundMusic("broken.mp3");
        EXPECT_EQ(audio.playEffect("cool.mp3"), 0u);
    }
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    size_t broken = 0, missing = 0;
    for (const auto& line : logs.lines()) {
        // The comparison adds 1 for a matching line and 0 for any other.
        broken += line.find("cannot decode broken.mp3") != std::string::npos;
        missing += line.find("no sound file cool.mp3") != std::string::npos;
    }
    EXPECT_EQ(broken, 1u);
    EXPECT_EQ(missing, 1u);
}

TEST_F(MixerTest, WithoutAnAudioDeviceTheRecorderTakesOver) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    engine::LogCapture logs;
    engine::Audio& audio = engine::Audio::useMixer();
    ASSERT_NE(engine::Audio::recorder(), nullptr);
    EXPECT_EQ(&audio, engine::Audio::recorder());
    EXPECT_TRUE(logs.contains("sounds are only recorded"));
    audio.playEffect("Button_Click.mp3");
    // Exactly one entry: the failed attempt to open the device leaves no calls behind in the
    // recorder that takes over.
    EXPECT_EQ(engine::Audio::recorder()->callNames(), std::vector<std::string>{"playEffect"});
}

}  // namespace
