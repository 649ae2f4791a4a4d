// Profile pushes and pulls a second against one redis-server on a Unix socket, as many devices
// see it: 16 clients (each its own connection and worker thread), each keeping 4 operations in
// flight, the main thread pumping the completions as the game's frame loop does.
// A push is the game's: all 18 profile fields of one record in one write. A pull is the game's
// query by "PlayerDeviceId" over 10,000 records. The server keeps an append-only file, written
// to disk once a second (everysec) or before every answer (always).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/scene/Director.h"
#include "platform/clouddb/CloudDatabase.h"
#include "platform/clouddb/RedisLink.h"

namespace cdb = platform::clouddb;

namespace {

constexpr int kClients = 16;
constexpr int kInFlight = 4;
constexpr int kRecords = 10000;

// A redis-server of the bench's own in a fresh folder, gone with the bench.
class Server {
public:
    explicit Server(const char* fsync) {
        char pattern[] = "/tmp/ludo-cloud-bench-XXXXXX";
        dir_ = ::mkdtemp(pattern);
        socket_ = dir_ + "/redis.sock";
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::execlp("redis-server", "redis-server", "--port", "0", "--unixsocket", socket_.c_str(), "--save", "",
                     "--appendonly", "yes", "--appendfsync", fsync, "--dir", dir_.c_str(), "--logfile",
                     (dir_ + "/redis.log").c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        for (int i = 0; i < 200 && !ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~Server() {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        std::filesystem::remove_all(dir_);
    }
    bool ready() const {
        cdb::RedisAddress a;
        a.isUnix = true;
        a.path = socket_;
        cdb::RedisLink link;
        std::string error;
        cdb::RedisReply reply;
        return link.open(a, 200, error) && link.command({"PING"}, reply, error) && reply.str == "PONG";
    }
    std::string url() const { return "unix:" + socket_; }

private:
    std::string dir_, socket_;
    pid_t pid_ = 0;
};

cdb::Value::Map profile(int user, int64_t coins) {
    const std::string key = "user_" + std::to_string(user);
    cdb::Value::Map m = {{"UserId", key}, {"PlayerDeviceId", "device-" + std::to_string(user)},
                         {"PlayerName", "Guest" + std::to_string(user)}, {"PlayerEmail", ""}, {"PlayerPhoto", ""},
                         {"Coin", coins}};
    for (const char* k : {"Star", "star_prog_val", "star_target_val", "LodoMultiplayerWin", "LodoMultiplayerLose",
                          "LodoComputerWin", "LodoComputerLose", "SnakeMultiplayerWin", "SnakeMultiplayerLose",
                          "SnakeComputerWin", "SnakeComputerLose"})
        m[k] = int64_t{user % 50};
    return m;
}

void pump() {
    engine::Director::getInstance()->mainLoop(1.0f / 60);
}

template <typename T>
void waitAll(const std::vector<cdb::Future<T>>& all, benchmark::State& state) {
    for (const auto& f : all) {
        while (f.status() == cdb::FutureStatus::Pending) pump();
        if (f.error() != cdb::Error::None) state.SkipWithError(f.errorMessage().c_str());
    }
}

// `push` true: pushes, else pulls; each iteration is one round of kClients x kInFlight operations.
void profiles(benchmark::State& state, const char* fsync, bool push) {
    Server server(fsync);
    if (!server.ready()) {
        state.SkipWithError("redis-server did not start");
        return;
    }
    cdb::App* app = cdb::App::create({"cloud-bench", "", "", "", ""});
    std::vector<std::unique_ptr<cdb::Database>> clients;
    for (int c = 0; c < kClients; ++c) clients.push_back(cdb::Database::createClient(app, server.url()));
    std::vector<cdb::Future<cdb::WriteDone>> seeding;
    for (int u = 1; u <= kRecords; ++u) {
        seeding.push_back(clients[u % kClients]->getReference("users/user_" + std::to_string(u)).updateChildren(profile(u, 500)));
    }
    waitAll(seeding, state);
    int64_t round = 0;
    for (auto _ : state) {
        ++round;
        std::vector<cdb::Future<cdb::WriteDone>> pushes;
        std::vector<cdb::Future<cdb::DataSnapshot>> pulls;
        for (int c = 0; c < kClients; ++c) {
            for (int i = 0; i < kInFlight; ++i) {
                const int user = static_cast<int>((round * kClients * kInFlight + c * kInFlight + i) % kRecords) + 1;
                auto users = clients[c]->getReference("users");
                if (push) pushes.push_back(users.child("user_" + std::to_string(user)).updateChildren(profile(user, round)));
                else pulls.push_back(users.orderByChild("PlayerDeviceId").equalTo("device-" + std::to_string(user)).getValue());
            }
        }
        waitAll(pushes, state);
        waitAll(pulls, state);
    }
    state.SetItemsProcessed(state.iterations() * kClients * kInFlight);
}

void pushesEverySecond(benchmark::State& state) { profiles(state, "everysec", true); }
void pushesAlways(benchmark::State& state) { profiles(state, "always", true); }
void pulls(benchmark::State& state) { profiles(state, "everysec", false); }

}  // namespace

BENCHMARK(pushesEverySecond)->Name("CloudProfile/push/appendfsyncEverysec")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(pushesAlways)->Name("CloudProfile/push/appendfsyncAlways")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(pulls)->Name("CloudProfile/pullByDeviceId")->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
