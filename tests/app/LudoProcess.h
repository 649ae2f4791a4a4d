// A real `ludo --headless` process driven through standard input, one command at a time, and
// what its scene dump shows. For tests that play the program end to end, one process per device.
#pragma once
#include <picojson.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace ludotest {

using Json = picojson::value;

class LudoProcess {
public:
    LudoProcess(const std::string& dataDir, int seed) {
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            const std::string errFile = dataDir + ".err";
            // The child's errors go to a file beside the data folder (data gives data.err), which
            // need not exist yet, and so stay out of the replies on standard output.
            if (FILE* err = std::fopen(errFile.c_str(), "w")) dup2(fileno(err), 2);
            // While the child held the write end of its own input, it could never see that input
            // end.
            close(toChild[1]);
            close(fromChild[0]);
            const std::string binary = std::string(LUDO_BINARY_DIR) + "/app/ludo";
            const std::string seedText = std::to_string(seed);
            execl(binary.c_str(), binary.c_str(), "--headless", "--seed", seedText.c_str(), "--data-dir", dataDir.c_str(),
                  "--script", "-", static_cast<char*>(nullptr));
            // Reached only when execl fails. _exit ends the child without running the exit
            // handlers and buffer flushes it copied from the test.
            _exit(127);
        }
        close(toChild[0]);
        // With the parent's copy closed, read reports the end of output once the child is gone,
        // and readLine returns false instead of waiting out its timeout.
        close(fromChild[1]);
        in_ = toChild[1];
        out_ = fromChild[0];
    }
    // A child that is still running (waitpid gives 0) is killed, then waited for so that no zombie
    // stays behind.
    ~LudoProcess() {
        if (in_ >= 0) close(in_);
        if (out_ >= 0) close(out_);
        if (pid_ > 0) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == 0) {
                ::kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
            }
        }
    }
    // Tells that the fork worked and that neither kill nor quit has reaped the child; it does not
    // probe the process.
    bool running() const { return pid_ > 0 && in_ >= 0; }
    // The device dies at once, as a phone that loses power.
    void kill() {
        // Without this guard a second call would pass -1 to the system's kill, which signals every
        // process the user may signal.
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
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
    // The process's wait status once it has ended.
    int quit() {
        command("quit");
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

private:
    // One read may bring half a line or several. If "ok a\nok b\n" arrives at once, this call
    // returns "ok a" and the next takes "ok b" from buffer_ without reading.
    bool readLine(std::string& line) {
        for (;;) {
            const size_t end = buffer_.find('\n');
            if (end != std::string::npos) {
                line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return true;
            }
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, 300000) <= 0) return false;  // five minutes without a word: the game hangs (a sanitized build on a busy machine is slow, not hung)
            char chunk[65536];
            const ssize_t n = read(out_, chunk, sizeof chunk);
            if (n <= 0) return false;
            buffer_.append(chunk, size_t(n));
        }
    }
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    std::string buffer_;
};

struct Shown {
    std::string texture, text;
    double x = 0, y = 0, top = 0;
    int tag = -1;
    int actions = 0;
};

// Walks the tree parents first and copies what it keeps, so the result outlives the dump. A hidden
// node is left out, but its children are still visited. A shown node must carry box, tag and
// actions, which are read without a type test.
inline std::vector<Shown> shownNodes(const Json& dump) {
    std::vector<Shown> out;
    std::vector<const Json*> stack{&dump.get("root")};
    while (!stack.empty()) {
        const Json& n = *stack.back();
        stack.pop_back();
        if (!n.is<picojson::object>()) continue;
        if (n.get("shown").is<bool>() && n.get("shown").get<bool>()) {
            Shown s;
            if (n.get("texture").is<std::string>()) s.texture = n.get("texture").get<std::string>();
            if (n.get("text").is<std::string>()) s.text = n.get("text").get<std::string>();
            const auto& box = n.get("box").get<picojson::array>();
            // The box is left, top, width, height: 100, 40, 60, 20 gives the centre 130, 50 and
            // top 40.
            s.x = box[0].get<double>() + box[2].get<double>() / 2;
            s.y = box[1].get<double>() + box[3].get<double>() / 2;
            s.top = box[1].get<double>();
            s.tag = int(n.get("tag").get<double>());
            s.actions = int(n.get("actions").get<double>());
            out.push_back(s);
        }
        if (n.get("children").is<picojson::array>()) {
            const auto& children = n.get("children").get<picojson::array>();
            // Pushed in reverse so that the first child is popped first and the list keeps the
            // dump's order.
            for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&*it);
        }
    }
    return out;
}

// Textures match by prefix, texts only whole: "Dice_" finds "Dice_1_6.png", but "Player 1" does
// not find "Player 10". The first match wins, and the pointer is valid only while the vector
// lives.
inline const Shown* findShown(const std::vector<Shown>& nodes, const std::string& prefix) {
    for (const Shown& n : nodes)
        if (n.texture.rfind(prefix, 0) == 0 || (!n.text.empty() && n.text == prefix)) return &n;
    return nullptr;
}

}  // namespace ludotest
