// Several devices of an online match on one machine: one private redis-server on a Unix socket
// and N real `ludo --headless` processes, each with its own data folder, device id and seed, set
// to that server, each driven through its standard input ("--script -").
//
// The processes run on their own virtual clocks, which only move on "wait": stepAll() advances
// every device by the same game time in small slices, with a little real time between them for
// the server, so no device's countdown races ahead of the others. Dumps are read back as JSON
// and searched for what is shown.
#pragma once
#include <picojson.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/multiplayer/RedisServerFixture.h"

namespace onlinetest {

using Json = picojson::value;

// A node as a person sees it: its picture or text, its centre and top edge on the window.
struct Shown {
    std::string texture, text, name;
    double x = 0, y = 0, top = 0;
    int tag = -1;
    int actions = 0;
};

inline std::vector<Shown> shownNodes(const Json& dump) {
    std::vector<Shown> out;
    if (!dump.is<picojson::object>()) return out;
    std::vector<const Json*> stack{&dump.get("root")};
    while (!stack.empty()) {
        const Json& n = *stack.back();
        stack.pop_back();
        if (!n.is<picojson::object>()) continue;
        if (n.get("shown").is<bool>() && n.get("shown").get<bool>()) {
            Shown s;
            if (n.get("texture").is<std::string>()) s.texture = n.get("texture").get<std::string>();
            if (n.get("text").is<std::string>()) s.text = n.get("text").get<std::string>();
            if (n.get("name").is<std::string>()) s.name = n.get("name").get<std::string>();
            const auto& box = n.get("box").get<picojson::array>();
            s.x = box[0].get<double>() + box[2].get<double>() / 2;
            s.y = box[1].get<double>() + box[3].get<double>() / 2;
            s.top = box[1].get<double>();
            s.tag = int(n.get("tag").get<double>());
            s.actions = int(n.get("actions").get<double>());
            out.push_back(s);
        }
        if (n.get("children").is<picojson::array>()) {
            const auto& children = n.get("children").get<picojson::array>();
            for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&*it);
        }
    }
    return out;
}

// The first shown node whose picture starts with `prefix` or whose text is `prefix`.
inline const Shown* findShown(const std::vector<Shown>& nodes, const std::string& prefix) {
    for (const Shown& n : nodes)
        if (n.texture.rfind(prefix, 0) == 0 || (!n.text.empty() && n.text == prefix)) return &n;
    return nullptr;
}

// One `ludo --headless` process fed command by command.
class LudoDevice {
public:
    // `settings`: extra string settings written into the device's fresh settings file.
    LudoDevice(const std::string& dataDir, const std::string& deviceId, int seed,
               const std::vector<std::pair<std::string, std::string>>& settings)
        : dataDir_(dataDir) {
        std::filesystem::create_directories(dataDir);
        {
            picojson::object values;
            for (const auto& [key, value] : settings) {
                picojson::object item;
                item["type"] = Json("string");
                item["value"] = Json(value);
                values[key] = Json(item);
            }
            picojson::object root;
            root["values"] = Json(values);
            std::ofstream(dataDir + "/UserDefault.json") << Json(root).serialize();
        }
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            const std::string errFile = dataDir + ".err";
            if (FILE* err = std::fopen(errFile.c_str(), "w")) dup2(fileno(err), 2);
            close(toChild[1]);
            close(fromChild[0]);
            const std::string binary = std::string(LUDO_BINARY_DIR) + "/app/ludo";
            const std::string seedText = std::to_string(seed);
            execl(binary.c_str(), binary.c_str(), "--headless", "--seed", seedText.c_str(), "--data-dir", dataDir.c_str(),
                  "--device-id", deviceId.c_str(), "--script", "-", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        in_ = toChild[1];
        out_ = fromChild[0];
    }
    ~LudoDevice() {
        if (in_ >= 0) close(in_);
        if (out_ >= 0) close(out_);
        if (pid_ > 0) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == 0) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
            }
        }
    }
    LudoDevice(const LudoDevice&) = delete;
    LudoDevice& operator=(const LudoDevice&) = delete;

    bool running() const { return pid_ > 0 && in_ >= 0; }
    const std::string& dataDir() const { return dataDir_; }
    // What the program wrote to standard error (its log).
    std::string log() const {
        std::ifstream in(dataDir_ + ".err");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // Sends one command and reads up to its answer: the "ok" line, or for a dump to standard
    // output the dump's one line of JSON.
    bool command(const std::string& line, std::string* json = nullptr) {
        const std::string text = line + "\n";
        if (write(in_, text.data(), text.size()) != ssize_t(text.size())) return false;
        for (;;) {
            std::string reply;
            if (!readLine(reply)) return false;
            if (json && !reply.empty() && reply[0] == '{') {
                *json = reply;
                return true;
            }
            if (reply.rfind("ok ", 0) == 0) return true;
        }
    }
    Json dump() {
        std::string text;
        Json v;
        if (!command("dump -", &text)) return v;
        picojson::parse(v, text);
        return v;
    }
    std::vector<Shown> look() { return shownNodes(dump()); }
    std::string layer() {
        const Json d = dump();
        return d.is<picojson::object>() ? d.get("layer").to_str() : "";
    }
    // The screen on top; a stand-in answers for the screen it stands for.
    std::string screen() {
        const Json d = dump();
        if (!d.is<picojson::object>()) return "";
        const std::string layer = d.get("layer").to_str();
        if (layer != "ComingSoonScene") return layer;
        for (const Shown& n : shownNodes(d))
            if (!n.text.empty() && n.text.find("PlayArea_Multiplayer") != std::string::npos) return "PlayArea_Multiplayer";
        return layer;
    }
    bool wait(double seconds) { return command("wait " + std::to_string(seconds)); }
    bool tap(const Shown& n) {
        char line[64];
        std::snprintf(line, sizeof line, "tap %.1f %.1f", n.x, n.y);
        return command(line);
    }
    // Taps the first shown node of that picture or text; false when none is shown.
    bool tapOn(const std::string& what) {
        const auto nodes = look();
        const Shown* n = findShown(nodes, what);
        return n && tap(*n);
    }
    void quit() {
        command("quit");
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    // From a fresh data folder: splash, the first-time choice as a guest, the first day's bonus.
    bool reachHome() {
        wait(3);
        if (!tapOn("playAsGuest.png")) return false;
        wait(2);
        if (findShown(look(), "S_Close.png")) {
            tapOn("S_Close.png");
            wait(2);
        }
        return layer() == "MainScreen";
    }
    // From the home screen, the online setup screen with `seats` seats chosen.
    bool openOnlineSetup(int seats) {
        if (!tapOn("MN_GameType_3_")) return false;
        wait(2);
        if (layer() != "LevelScreen_online") return false;
        if (seats != 2) {
            if (!tapOn("button_" + std::to_string(seats) + "player.png")) return false;
            wait(0.5);
        }
        return true;
    }

private:
    bool readLine(std::string& line) {
        for (;;) {
            const size_t end = buffer_.find('\n');
            if (end != std::string::npos) {
                line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return true;
            }
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, 60000) <= 0) return false;  // a minute without a word: the game hangs
            char chunk[65536];
            const ssize_t n = read(out_, chunk, sizeof chunk);
            if (n <= 0) return false;
            buffer_.append(chunk, size_t(n));
        }
    }
    std::string dataDir_;
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    std::string buffer_;
};

// The server and the devices of one test; everything goes with it.
class OnlineDevices {
public:
    OnlineDevices() {
        char dir[] = "/tmp/ludo-online-XXXXXX";
        if (mkdtemp(dir)) root_ = dir;
    }
    ~OnlineDevices() {
        devices_.clear();
        if (!root_.empty()) std::filesystem::remove_all(root_);
    }
    OnlineDevices(const OnlineDevices&) = delete;
    OnlineDevices& operator=(const OnlineDevices&) = delete;

    bool serverReady() const { return server_.ready(); }
    const testsupport::RedisServer& server() const { return server_; }

    // A new device on the server: data folder, device id and seed of its own.
    LudoDevice& add(int seed) {
        const std::string name = "device" + std::to_string(devices_.size() + 1);
        devices_.push_back(std::make_unique<LudoDevice>(root_ + "/" + name, name, seed,
                                                        std::vector<std::pair<std::string, std::string>>{
                                                            {"MultiplayerServer", server_.url()}}));
        return *devices_.back();
    }
    LudoDevice& operator[](size_t i) { return *devices_[i]; }
    size_t size() const { return devices_.size(); }

    // Every device advances `seconds` of game time in slices of `slice`, with real time between
    // the slices for the server to carry what they sent.
    void stepAll(double seconds, double slice = 0.05) {
        for (double done = 0; done < seconds - 1e-9; done += slice) {
            for (auto& d : devices_) d->wait(slice);
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
    }
    // Steps every device until `done` holds (checked after each step of `slice`); false after
    // `limit` seconds of game time.
    bool stepUntil(const std::function<bool()>& done, double limit, double slice = 0.1) {
        for (double t = 0; t < limit; t += slice) {
            if (done()) return true;
            stepAll(slice, slice);
        }
        return done();
    }

private:
    testsupport::RedisServer server_;
    std::string root_;
    std::vector<std::unique_ptr<LudoDevice>> devices_;
};

// The seats a waiting room shows, by seat number: "member" or "robot" (plates not placed yet are
// left out).
inline std::map<int, std::string> waitingRoomSeats(const std::vector<Shown>& nodes) {
    std::map<int, std::string> seats;
    for (const Shown& n : nodes)
        if (n.texture == "JP_photo_fream.png" && n.tag > 0 && !n.name.empty()) seats[n.tag] = n.name;
    return seats;
}

}  // namespace onlinetest
