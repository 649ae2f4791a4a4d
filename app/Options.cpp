/*
 * Turns the argument list into DriverOptions in one pass from left to right and picks the fallback
 * data folder. Options that are not given keep the defaults of the struct, and a repeated option
 * takes its last value. The first bad argument stops the pass with a message in error, and
 * whatever was set before it stays set.
 */
#include "Options.h"

#include <cstdlib>

namespace {

bool parseSize(const std::string& text, int& w, int& h) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    char* end = nullptr;
    const long pw = std::strtol(text.c_str(), &end, 10);
    // The width must end exactly at the 'x': "640x1136" stops at index 3 and passes, "640 x1136"
    // does not.
    if (end != text.c_str() + x) return false;
    const long ph = std::strtol(text.c_str() + x + 1, &end, 10);
    if (*end != '\0') return false;
    // The range check also catches a missing half, which strtol reads as 0, and a number too large
    // for long, which it clamps. w and h are written only after this.
    if (pw < 16 || ph < 16 || pw > 16384 || ph > 16384) return false;
    w = int(pw);
    h = int(ph);
    return true;
}

bool parseSeed(const std::string& text, uint64_t& seed) {
    // strtoull accepts a minus sign and wraps the value, so "-1" would become the largest 64-bit
    // number.
    if (text.empty() || text[0] == '-') return false;
    char* end = nullptr;
    seed = std::strtoull(text.c_str(), &end, 10);
    return *end == '\0';
}

}  // namespace

std::string driverUsage() {
    return "usage: ludo [--headless] [--data-dir DIR] [--window WxH] [--seed N] [--script FILE|-]\n"
           "            [--device-id ID] [--demo]\n";
}

bool parseDriverOptions(const std::vector<std::string>& args, DriverOptions& out, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            // Moving i here keeps the main loop from reading the value as an option. The next word
            // is taken as it is, which lets "-" through for --script.
            into = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") out.headless = true;
        else if (a == "--demo") out.demo = true;
        else if (a == "--help" || a == "-h") out.help = true;
        else if (a == "--data-dir") { if (!value(out.dataDir)) return false; }
        else if (a == "--script") { if (!value(out.scriptPath)) return false; }
        else if (a == "--device-id") { if (!value(out.deviceId)) return false; }
        else if (a == "--window") {
            if (!value(v)) return false;
            if (!parseSize(v, out.windowWidth, out.windowHeight)) {
                error = "--window takes WxH, for example 640x1136";
                return false;
            }
            out.windowGiven = true;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            if (!parseSeed(v, out.seed)) {
                error = "--seed takes a whole number";
                return false;
            }
            out.seedGiven = true;
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    return true;
}

std::string defaultDataDir() {
    // A variable that is set but empty counts as unset, otherwise the folder would become "/ludo"
    // at the file system root.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/ludo";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/ludo";
    return "ludo-data";
}
