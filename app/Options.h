// Command line of the desktop program and automation driver:
//   ludo [--headless] [--data-dir DIR] [--window WxH] [--seed N] [--script FILE|-] [--device-id ID] [--demo]
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct DriverOptions {
    bool headless = false;
    bool demo = false;          // open the engine's demo scene instead of the game
    std::string dataDir;        // empty: the user's data folder
    int windowWidth = 640, windowHeight = 1136;
    bool windowGiven = false;
    bool seedGiven = false;
    uint64_t seed = 0;
    std::string scriptPath;     // empty: no script; "-": standard input
    std::string deviceId;       // act as another device (several instances on one machine)
    bool help = false;
};

// Parses argv; false with `error` set for an unknown or malformed option.
bool parseDriverOptions(const std::vector<std::string>& args, DriverOptions& out, std::string& error);
std::string driverUsage();
// $XDG_DATA_HOME/ludo, else ~/.local/share/ludo, else ./ludo-data.
std::string defaultDataDir();
