// The window on a machine with no sound card and no sound server: the game plays without sound
// and says so in one line, with none of the sound library's own error lines before it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include "engine/support/TempDir.h"

namespace {

TEST(NoAudioDevice, TheWindowSaysSoInOneLine) {
    if (std::filesystem::exists("/dev/snd/controlC0")) GTEST_SKIP() << "this machine has a sound card";
    const testsupport::TempDir tmp("ludo-noaudio");
    ASSERT_FALSE(tmp.path().empty());
    const std::string root = tmp.path();
    std::ofstream(root + "/script.txt") << "wait 1\nquit\n";
    // The window on the dummy video driver; the audio driver left to the machine, as a player's is.
    const std::string command = "env -u SDL_AUDIODRIVER -u XDG_RUNTIME_DIR -u PULSE_SERVER -u AUDIODEV "
                                "SDL_VIDEODRIVER=dummy '" LUDO_BINARY_DIR "/app/ludo' --data-dir '" +
                                root + "/data' --script '" + root + "/script.txt' 2>&1";
    FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string all, line;
    int noDevice = 0, libraryLines = 0;
    for (int c; (c = std::fgetc(out)) != EOF;) {
        if (c != '\n') {
            line += char(c);
            continue;
        }
        all += line + "\n";
        if (line.find("no audio device") != std::string::npos) ++noDevice;
        if (line.rfind("ALSA lib", 0) == 0) ++libraryLines;
        line.clear();
    }
    EXPECT_EQ(pclose(out), 0) << all;
    EXPECT_EQ(noDevice, 1) << all;
    EXPECT_EQ(libraryLines, 0) << all;
}

}  // namespace
