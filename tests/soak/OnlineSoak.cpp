// Soak test of online play: seeded 4-seat matches, each with 2 to 4 real `ludo --headless`
// devices through a room gateway (`ludo-server`, or with --direct straight) to one private
// redis-server (robots take the other seats), played to the end
// while devices are randomly cut off the server for a while (their own network link closes every
// connection and refuses new ones) or stall (their script sends nothing, so their clock stops).
//
// Every board logs one line per turn start, in seat numbering, with the room's count of acts
// before it, so every device that agrees logs the same line. Device 1 is never cut: it witnesses
// every turn. The judge (judge/SoakJudge.h) checks the witness's turns against the rules, and
// every other device's turns against the witness's: each once, in order, none skipped but over a
// restore (what a cut device shows while cut off, until its restore puts it right, is counted
// apart). Anything else is a divergence. A match in which no device starts a turn for a long
// while, a device that stops answering, or a match that does not end is a hang.
//
//   online_soak [--matches N] [--first-seed S] [--no-drops] [--no-stalls] [--direct] [--verbose]
// Exit status 0 when no match diverged or hung.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/NetworkLink.h"
#include "app/support/GatewayProcess.h"
#include "app/support/OnlineDevices.h"
#include "soak/judge/SoakJudge.h"

namespace {

using onlinetest::LudoDevice;
using onlinetest::Shown;
using onlinetest::findShown;

constexpr double kSlice = 0.2;            // game time every device advances per step
constexpr double kQuietLimit = 150;       // game seconds without a turn start anywhere: a hang
constexpr double kMatchLimit = 14400;     // game seconds for a whole match (2 devices with heavy trouble run long)
constexpr const char* kRestoreMark = "Get Player Info End";

// The lines a device's log gained since the last read.
class LogTail {
public:
    explicit LogTail(std::string path) : path_(std::move(path)) {}
    std::vector<std::string> fresh() {
        std::ifstream in(path_);
        in.seekg(offset_);
        std::vector<std::string> out;
        std::string line;
        while (std::getline(in, line)) {
            if (in.eof()) break;  // a line still being written is read next time
            out.push_back(line);
            offset_ = in.tellg();
        }
        return out;
    }

private:
    std::string path_;
    std::streamoff offset_ = 0;
};

using Turn = soakjudge::TurnStart;

// Which trouble a run makes.
struct Trouble {
    bool drops = true, stalls = true;
    bool gateway = true;  // the devices speak to a room gateway in front of the server, not to it
};

struct Device {
    std::unique_ptr<ludotest::NetworkLink> link;  // none for the witness
    std::unique_ptr<LudoDevice> ludo;
    std::unique_ptr<LogTail> log;
    std::vector<Turn> turns;
    bool everCut = false, awaitsRestore = false, result = false, gone = false;
    bool restored = false;  // a restore was logged since the last turn start
    int pausedSteps = 0, cutSteps = 0, idleSteps = 0;
    int graceSteps = 0;  // after a cut is mended, the time a restore may take
    std::chrono::steady_clock::time_point cutUntil;
};

struct Outcome {
    int seed = 0, devices = 0, turns = 0, drops = 0, stalls = 0, restores = 0, offlineTurns = 0, rolledBack = 0;
    double gameTime = 0, realTime = 0;
    std::vector<std::string> divergences;
    std::string hang;
};

bool isResult(const std::vector<Shown>& nodes) {
    return findShown(nodes, "YOU WIN!") || findShown(nodes, "YOU LOSE!");
}

// One look and at most one tap of a player who plays every turn at once.
bool playStep(LudoDevice& d, const std::vector<Shown>& nodes) {
    const auto next = onlinetest::nextPlayTarget(nodes);
    return !next || d.tap(*next);
}

class Match {
public:
    Match(int seed, Trouble trouble, bool verbose)
        : rng_(uint32_t(seed) * 2654435761u + 17u), trouble_(trouble), verbose_(verbose) {
        out_.seed = seed;
    }
    ~Match() { devices_.clear(); }

    Outcome play() {
        const auto start = std::chrono::steady_clock::now();
        run();
        out_.realTime = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        collect();
        if (!out_.divergences.empty() || !out_.hang.empty()) keepLogs();
        return out_;
    }

private:
    int draw(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }

    void run() {
        if (!server_.ready()) {
            out_.hang = "redis-server did not start";
            return;
        }
        // Through the gateway every device has a link to it; the witness's is never cut.
        std::string serverSocket = server_.url().substr(5);
        if (trouble_.gateway) {
            gateway_ = std::make_unique<onlinetest::GatewayProcess>(server_, root_);
            if (!gateway_->ready()) {
                out_.hang = "ludo-server did not start";
                return;
            }
            serverSocket = gateway_->socket();
            witnessLink_ = std::make_unique<ludotest::NetworkLink>(serverSocket);
            witnessLink_->setScheme("ludo");
        }
        out_.devices = draw(2, 4);
        for (int i = 0; i < out_.devices; ++i) {
            auto d = std::make_unique<Device>();
            std::string url = witnessLink_ ? witnessLink_->url() : server_.url();
            if (i > 0) {
                d->link = std::make_unique<ludotest::NetworkLink>(serverSocket);
                if (trouble_.gateway) d->link->setScheme("ludo");
                url = d->link->url();
            }
            const std::string name = "device" + std::to_string(i + 1);
            d->ludo = std::make_unique<LudoDevice>(root_ + "/" + name, out_.seed * 10 + i + 1, url);
            d->log = std::make_unique<LogTail>(root_ + "/" + name + ".err");
            devices_.push_back(std::move(d));
        }
        if (!meet()) return;
        playToTheEnd();
    }

    // Every device from a fresh data folder onto the board of one 4-seat room.
    bool meet() {
        for (auto& d : devices_) {
            if (!d->ludo->reachHome() || !d->ludo->openOnlineSetup(4)) {
                out_.hang = "a device did not reach the online setup screen";
                return false;
            }
        }
        for (size_t i = 0; i < devices_.size(); ++i) {
            if (!devices_[i]->ludo->tapOn("LV_Play.png")) {
                out_.hang = "device " + std::to_string(i + 1) + " found no Play button";
                return false;
            }
            // Each joins before the next comes, so they meet in one room.
            if (!stepUntil([&] { return findShown(devices_[i]->ludo->look(), "JP_time_popup.png") != nullptr; }, 20)) {
                out_.hang = "device " + std::to_string(i + 1) + " did not join a room";
                return false;
            }
        }
        if (!stepUntil(
                [&] {
                    for (auto& d : devices_)
                        if (d->ludo->screen() != "PlayArea_Multiplayer") return false;
                    return true;
                },
                40)) {
            out_.hang = "the boards did not open";
            return false;
        }
        return true;
    }

    bool stepUntil(const std::function<bool()>& done, double limit) {
        for (double t = 0; t < limit; t += 0.1) {
            if (done()) return true;
            for (auto& d : devices_) d->ludo->wait(0.1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    // Random trouble for a device that plays normally, about once a minute of game time: a stall
    // of its script (it sends nothing, so its clock stops), an idle player (its clock runs, nobody
    // taps), or, except for the witness, its network cut off for a while (the player taps on).
    // The service counts time in real seconds, so while a device is cut the match runs at real
    // pace: a cut of 5 to 15 s is that long on every clock, well under the board's 30 s.
    void maybeTrouble(size_t i, Device& d) {
        if (d.pausedSteps || d.cutSteps || d.idleSteps || d.result) return;
        if (trouble_.stalls && chance(0.002)) {
            d.pausedSteps = draw(5, 30);
            ++out_.stalls;
            note(i, "stalls for " + std::to_string(d.pausedSteps) + " steps");
        } else if (trouble_.stalls && chance(0.001)) {
            d.idleSteps = draw(10, 50);
            ++out_.stalls;
            note(i, "idles for " + std::to_string(d.idleSteps * kSlice) + " s");
        } else if (trouble_.drops && d.link && chance(0.002)) {
            d.cutSteps = draw(25, 75);
            d.cutUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(d.cutSteps * kSlice * 1000));
            d.everCut = d.awaitsRestore = true;
            d.link->cut();
            ++out_.drops;
            note(i, "cut for " + std::to_string(d.cutSteps * kSlice) + " s");
        }
    }

    bool anyCut() const {
        for (const auto& d : devices_)
            if (d->cutSteps) return true;
        return false;
    }

    void playToTheEnd() {
        double lastProgress = 0;
        for (;;) {
            bool allEnded = true;
            for (size_t i = 0; i < devices_.size(); ++i) {
                Device& d = *devices_[i];
                if (d.gone) continue;
                if (d.pausedSteps) {
                    --d.pausedSteps;
                    allEnded = false;
                    continue;
                }
                maybeTrouble(i, d);
                const auto nodes = d.ludo->look();
                if (!d.ludo->running() || nodes.empty()) {
                    out_.hang = "device " + std::to_string(i + 1) + " stopped answering at " + std::to_string(out_.gameTime) + " s";
                    d.gone = true;
                    return;
                }
                if (!d.result && isResult(nodes)) {
                    d.result = true;
                    note(i, "shows its result");
                }
                if (d.cutSteps > 1) --d.cutSteps;
                if (d.cutSteps == 1 && std::chrono::steady_clock::now() >= d.cutUntil) {
                    d.cutSteps = 0;
                    d.graceSteps = 25;
                    d.link->mend();
                    note(i, "mended");
                }
                if (d.idleSteps) --d.idleSteps;
                // A cut the device never noticed needs no restore: past the grace its turns count.
                if (d.graceSteps && --d.graceSteps == 0) d.awaitsRestore = false;
                if (!d.result && !d.idleSteps && !playStep(*d.ludo, nodes)) {
                    out_.hang = "device " + std::to_string(i + 1) + " stopped answering a tap";
                    return;
                }
                if (!d.ludo->wait(kSlice)) {
                    out_.hang = "device " + std::to_string(i + 1) + " stopped answering at " + std::to_string(out_.gameTime) + " s";
                    return;
                }
                allEnded &= d.result;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(anyCut() ? int(kSlice * 1000) : 2));
            out_.gameTime += kSlice;
            if (readLogs()) lastProgress = out_.gameTime;
            if (allEnded) return;
            if (out_.gameTime - lastProgress > kQuietLimit) {
                out_.hang = "no turn started for " + std::to_string(int(kQuietLimit)) + " s at " +
                            std::to_string(int(out_.gameTime)) + " s" + screens();
                return;
            }
            if (out_.gameTime > kMatchLimit) {
                out_.hang = "no end after " + std::to_string(int(kMatchLimit)) + " s" + screens();
                return;
            }
        }
    }

    std::string screens() {
        std::string text;
        for (size_t i = 0; i < devices_.size(); ++i)
            text += "; device " + std::to_string(i + 1) + (devices_[i]->result ? " has its result" : " plays on");
        return text;
    }

    // True when some device started a turn.
    bool readLogs() {
        bool progress = false;
        for (auto& d : devices_) {
            for (const std::string& line : d->log->fresh()) {
                if (line.find(kRestoreMark) != std::string::npos) {
                    d->awaitsRestore = false;
                    d->restored = true;
                    ++out_.restores;
                }
                Turn t;
                if (!soakjudge::parseTurnLine(line, t)) continue;
                t.time = out_.gameTime;
                t.offline = d->cutSteps > 0 || d->awaitsRestore;
                t.afterRestore = d->restored;
                d->restored = false;
                d->turns.push_back(t);
                progress = true;
            }
        }
        return progress;
    }

    void note(size_t i, const std::string& what) {
        if (verbose_) std::printf("  seed %d %6.1f s: device %zu %s\n", out_.seed, out_.gameTime, i + 1, what.c_str());
    }

    // The witness's (device 1's) turn starts against the rules, every other device's against the
    // witness's.
    void collect() {
        readLogs();
        if (devices_.empty()) return;
        const std::vector<Turn>& witness = devices_[0]->turns;
        out_.turns = int(witness.size());
        report(0, witness, soakjudge::checkWitness(witness));
        for (size_t i = 1; i < devices_.size(); ++i) {
            const Device& d = *devices_[i];
            // What a device shows while it is cut off is put right by its restore: those turns
            // are counted apart (and those that never happened as rolled back), not compared.
            for (const Turn& t : d.turns) {
                if (!t.offline) continue;
                ++out_.offlineTurns;
                bool happened = false;
                for (const Turn& w : witness) happened |= w.act == t.act && w.board == t.board;
                if (!happened) {
                    ++out_.rolledBack;
                    note(i, "showed a turn while cut off that never happened, put right by its restore: \"" + t.board + "\"");
                }
            }
            report(i, d.turns, soakjudge::checkDevice(witness, d.turns));
        }
    }

    void report(size_t device, const std::vector<Turn>& turns, const soakjudge::Finding& f) {
        if (!f.found()) return;
        const Turn& t = turns[f.turn];
        char text[1024];
        std::snprintf(text, sizeof text, "seed %d, device %zu, turn %zu (%.1f s, act %d): \"%s\": %s", out_.seed, device + 1,
                      f.turn + 1, t.time, t.act, t.board.c_str(), f.what.c_str());
        out_.divergences.push_back(text);
    }

    // The devices' logs of a failed match, for whoever looks into it.
    void keepLogs() {
        const std::string keep = "soak-logs/seed-" + std::to_string(out_.seed);
        std::filesystem::create_directories(keep);
        for (size_t i = 0; i < devices_.size(); ++i) {
            const std::string name = "device" + std::to_string(i + 1) + ".err";
            std::error_code ignored;
            std::filesystem::copy_file(root_ + "/" + name, keep + "/" + name, std::filesystem::copy_options::overwrite_existing,
                                       ignored);
        }
    }

    std::mt19937 rng_;
    Trouble trouble_;
    bool verbose_;
    Outcome out_;
    testsupport::TempDir dir_{"ludo-soak"};  // removed after everything that writes into it
    std::string root_ = dir_.path();
    testsupport::RedisServer server_;
    std::unique_ptr<onlinetest::GatewayProcess> gateway_;
    std::unique_ptr<ludotest::NetworkLink> witnessLink_;
    std::vector<std::unique_ptr<Device>> devices_;
};

}  // namespace

int main(int argc, char** argv) {
    int matches = 100, firstSeed = 1;
    bool verbose = false;
    Trouble trouble;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--matches" && i + 1 < argc) matches = std::atoi(argv[++i]);
        else if (a == "--first-seed" && i + 1 < argc) firstSeed = std::atoi(argv[++i]);
        else if (a == "--verbose") verbose = true;
        else if (a == "--no-drops") trouble.drops = false;
        else if (a == "--no-stalls") trouble.stalls = false;
        else if (a == "--direct") trouble.gateway = false;
        else {
            std::fprintf(stderr, "usage: online_soak [--matches N] [--first-seed S] [--no-drops] [--no-stalls] [--direct] [--verbose]\n");
            return 2;
        }
    }
    int divergences = 0, hangs = 0, turns = 0, drops = 0, stalls = 0, restores = 0, rolledBack = 0;
    double gameTime = 0, realTime = 0;
    for (int seed = firstSeed; seed < firstSeed + matches; ++seed) {
        const Outcome o = Match(seed, trouble, verbose).play();
        std::printf("seed %3d: %d devices, %3d turns, %2d drops, %2d restores, %2d stalls, %2d turns offline (%d rolled back), "
                    "%6.0f s game, %5.1f s real%s%s\n",
                    o.seed, o.devices, o.turns, o.drops, o.restores, o.stalls, o.offlineTurns, o.rolledBack, o.gameTime, o.realTime,
                    o.divergences.empty() ? "" : ", DIVERGED", o.hang.empty() ? "" : ", HUNG");
        for (const std::string& d : o.divergences) std::printf("  divergence: %s\n", d.c_str());
        if (!o.hang.empty()) std::printf("  hang: %s\n", o.hang.c_str());
        std::fflush(stdout);
        divergences += !o.divergences.empty();
        hangs += !o.hang.empty();
        turns += o.turns;
        drops += o.drops;
        stalls += o.stalls;
        restores += o.restores;
        rolledBack += o.rolledBack;
        gameTime += o.gameTime;
        realTime += o.realTime;
    }
    std::printf("%d matches (seeds %d-%d): %d turns, %d drops, %d restores, %d stalls, %d offline turns rolled back, "
                "%.0f s of game time in %.0f s: %d divergences, %d hangs\n",
                matches, firstSeed, firstSeed + matches - 1, turns, drops, restores, stalls, rolledBack, gameTime, realTime,
                divergences, hangs);
    return divergences == 0 && hangs == 0 ? 0 : 1;
}
