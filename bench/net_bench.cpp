// The online service on loopback against one redis-server, the clients speaking to Redis directly
// and through one room gateway (ludo-server): a join storm (4,000 clients entering 1,000 four-seat
// rooms at once) and then every client raising events at a steady rate, with the delivery latency
// of every event at each of the other three members, and the time Redis spent per event raised.
//
// Clients are the game's own multiplayer client (two worker threads each); several pump threads play
// the main threads of the devices and call service() in a loop. Options: --rooms N (default 1000),
// --rate EVENTS_PER_SECOND (default 8000), --seconds S (default 10), --pumps N (default 8),
// --gateways N (default 1: through the gateway, N ludo-server processes share the rooms),
// --via direct|gateway|cluster (default direct and gateway; cluster: one gateway in front of 3 primaries
// with a replica each). --idle N: instead, N idle connections to one gateway (each said HELLO), the
// gateway's memory with them, and new players' connect and HELLO beside them.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/multiplayer/RedisClient.h"
#include "platform/multiplayer/RedisConnection.h"
#include "platform/multiplayer/ServerFunctions.h"
#include "server/cluster/RedisCluster.h"

using namespace platform::multiplayer;

namespace {

struct Options {
    int rooms = 1000;
    int rate = 8000;
    int seconds = 10;
    int pumps = 8;
    int gateways = 1;  // through the gateway: this many ludo-server processes, each room's clients at one
    int idle = 0;      // the idle-connections case, with this many
    std::string via;
} options;

// Microseconds on the steady clock, which never jumps back. Sender and receivers live in this one
// process, so a stamp taken by one can be subtracted from the time read by another.
int64_t nowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A listener that keeps only what the bench measures.
struct BenchListener : QuietListener {
    // Null until the raising phase, and events that arrive before then are not measured. Clients
    // of one slice share a vector and push to it without a lock, which holds only while a single
    // thread services them all.
    std::vector<int64_t>* latencies = nullptr;  // owned by the pump thread
    // -1 until the client is connected, -2 once the connect phase has counted it, then the code of
    // the join answer, where 0 means joined.
    int joinCode = -1;
    int64_t joinedAt = 0;
    bool connected = false;
    bool regions = false;

    void onCustomEvent(int, uint8_t, const EventContent& content) override {
        if (content.empty()) return;
        const auto it = content[0].find(1);
        if (it == content[0].end() || !latencies) return;
        latencies->push_back(nowMicros() - std::atoll(it->second.asText().c_str()));
    }
    void onConnectResult(int code, const std::string&, const std::string&, const std::string&) override {
        connected = code == 0;
    }
    void onAvailableRegions(const std::vector<std::string>&, const std::vector<std::string>&) override { regions = true; }
    void onJoinOrCreateRoomResult(int, const Properties&, const Properties&, int code, const std::string&) override {
        joinCode = code;
        joinedAt = nowMicros();
    }
};

// The listener is declared before the client that reports to it, so the client is destroyed first.
// Instances are held by unique_ptr, which keeps the listener's address fixed while the vector of
// clients grows.
struct BenchClient {
    BenchListener listener;
    std::unique_ptr<Client> client;
    int room = 0;
};

// A port counts as free when nothing accepts a connection on it within the 100 ms limit. The
// search starts at a place that depends on the process id, so parallel runs tend to start apart:
// pid 12345 begins at 23000 + 2345 = 25345.
int freePort() {
    for (int port = 23000 + (::getpid() % 5000);; ++port) {
        ServerAddress a;
        a.host = "127.0.0.1";
        a.port = port;
        RedisConnection probe;
        std::string error;
        if (!probe.open(a, 100, error)) return port;
    }
}

struct Server {
    pid_t pid = 0;
    int port = 0;
    Server() {
        port = freePort();
        const std::string portText = std::to_string(port);
        pid = ::fork();
        // Only the child enters this branch. execlp returns only if it fails, and _exit then ends
        // the child without running the exit handlers it inherited from the bench. The death
        // signal takes the server down if the bench dies before ~Server runs.
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            // The server gets the CPU it would have on a machine of its own, not a share among
            // the thousands of client threads of this one process (ignored without the right).
            if (::setpriority(PRIO_PROCESS, 0, -10) != 0) std::fprintf(stderr, "server runs at normal priority\n");
            ::execlp("redis-server", "redis-server", "--port", portText.c_str(), "--bind", "127.0.0.1", "--save", "",
                     "--appendonly", "no", "--maxclients", "12000", "--logfile", "/dev/null", "--io-threads", "4",
                     "--io-threads-do-reads", "yes", nullptr);
            ::_exit(127);
        }
        // The server needs a moment to start listening, so the parent goes on at the first
        // answered PING and otherwise tries again after 20 ms, up to 100 times.
        for (int i = 0; i < 100; ++i) {
            RedisConnection c;
            std::string error;
            Reply reply;
            if (c.open(address(), 100, error) && c.command({"PING"}, reply, error)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // waitpid reaps the child, so the server has really gone when the destructor returns and no
    // zombie is left behind.
    ~Server() {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }
    ServerAddress address() const {
        ServerAddress a;
        a.host = "127.0.0.1";
        a.port = port;
        return a;
    }
    std::string url() const { return "redis://127.0.0.1:" + std::to_string(port); }

    // The microseconds Redis spent in commands since the last call.
    double busyMicros() const { return busyMicrosOf(address()); }
    static double busyMicrosOf(const ServerAddress& node) {
        RedisConnection c;
        std::string error;
        Reply stats;
        if (!c.open(node, 2000, error) || !c.command({"INFO", "commandstats"}, stats, error)) return 0;
        double total = 0;
        for (size_t at = stats.str.find("usec="); at != std::string::npos; at = stats.str.find("usec=", at + 5))
            total += std::atof(stats.str.c_str() + at + 5);
        Reply ignored;
        c.command({"CONFIG", "RESETSTAT"}, ignored, error);
        return total;
    }
};

// One ludo-server in front of the bench's Redis, in a process of its own as in a deployment.
struct GatewayProcess {
    pid_t pid = 0;
    int port = 0;
    // `store`: "--redis URL" or "--cluster SEEDS".
    GatewayProcess(const std::string& storeFlag, const std::string& store) {
        port = freePort();
        const std::string listen = "127.0.0.1:" + std::to_string(port);
        const std::string url = store;
        pid = ::fork();
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::setpriority(PRIO_PROCESS, 0, -10) != 0) std::fprintf(stderr, "gateway runs at normal priority\n");
            // The bench's clients all come from the loopback: one address with the room of thousands.
            // NET_BENCH_LUDO_SERVER: another build of the gateway, to compare with.
            const char* program = std::getenv("NET_BENCH_LUDO_SERVER") ? std::getenv("NET_BENCH_LUDO_SERVER") : LUDO_SERVER_PATH;
            ::execl(program, "ludo-server", storeFlag.c_str(), url.c_str(), "--listen", listen.c_str(),
                    "--max-connections", "25000", "--connections-per-address", "25000", "--joins-per-minute-per-address",
                    "1000000", nullptr);
            ::_exit(127);
        }
        for (int i = 0; i < 200; ++i) {
            ServerAddress a;
            a.isGateway = true;
            a.host = "127.0.0.1";
            a.port = port;
            RedisConnection c;
            std::string error;
            if (c.open(a, 100, error)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~GatewayProcess() {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }
    std::string url() const { return "ludo://127.0.0.1:" + std::to_string(port); }
};

// Runs `step(client)` for every client in slices, one slice per pump thread, until `done` is true
// or the deadline passes.
template <typename Step, typename Done>
void pump(std::vector<std::unique_ptr<BenchClient>>& clients, Step step, Done done, int timeoutMs) {
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    // Rounded up so that no client is left over: 4000 clients on 8 pumps give 500 each, 10 on 4
    // give 3, 3, 3 and 1. With more pumps than clients the last threads get from >= to and loop
    // over nothing.
    const size_t slice = (clients.size() + options.pumps - 1) / options.pumps;
    for (int t = 0; t < options.pumps; ++t) {
        // t is captured by value because the loop changes it while the threads are starting.
        threads.emplace_back([&, t] {
            const size_t from = t * slice, to = std::min(clients.size(), from + slice);
            while (!stop) {
                for (size_t i = from; i < to; ++i) step(*clients[i]);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
    }
    // done() runs on the calling thread while step() runs on the pumps, so whatever they share has
    // to be atomic, as the connected and joined counters are.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    stop = true;
    // After the joins no pump touches a client any more, so the caller may read and change the
    // listeners without a lock.
    for (auto& th : threads) th.join();
}

double percentile(std::vector<int64_t>& v, double p) {
    if (v.empty()) return 0;
    const size_t k = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return static_cast<double>(v[k]) / 1000.0;
}

// The CPU time (user and system) a process has used so far, in milliseconds, from /proc/<pid>/stat.
double cpuMsOf(pid_t pid) {
    FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!f) return 0;
    char text[1024] = {};
    const size_t n = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    text[n] = '\0';
    // The fields after the command name (which may hold spaces) start past its closing parenthesis.
    const char* p = std::strrchr(text, ')');
    unsigned long long utime = 0, stime = 0;
    if (!p || std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) != 2) return 0;
    return static_cast<double>(utime + stime) * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// How the clients reach the rooms: Redis directly, one gateway in front of one Redis, or one gateway
// in front of a cluster of 3 primaries (a replica each).
enum class Via { Direct, Gateway, Cluster };

// The Redis servers that hold the rooms, and the time they spent in commands.
struct Store {
    std::unique_ptr<Server> single;
    std::unique_ptr<testsupport::RedisCluster> cluster;

    double busyMicros() const {
        if (single) return single->busyMicros();
        double total = 0;
        for (const server::cluster::NodeAddress& n : cluster->seeds()) {
            ServerAddress a;
            a.host = n.host;
            a.port = n.port;
            total += Server::busyMicrosOf(a);
        }
        return total;
    }
    std::string seeds() const {
        std::string out;
        for (const server::cluster::NodeAddress& n : cluster->seeds()) out += (out.empty() ? "" : ",") + n.text();
        return out;
    }
};

void BM_RoomsOfFourRaisingEvents(benchmark::State& state, Via via) {
    const bool viaGateway = via != Via::Direct;
    for (auto _ : state) {
        Store store;
        if (via == Via::Cluster) {
            store.cluster = std::make_unique<testsupport::RedisCluster>();
            if (!store.cluster->ok()) {
                state.SkipWithError(store.cluster->error().c_str());
                return;
            }
        } else {
            store.single = std::make_unique<Server>();
        }
        // Over a cluster the gateway loads the functions on every primary itself.
        if (store.single) {
            RedisConnection admin;
            std::string error;
            if (!admin.open(store.single->address(), 2000, error) ||
                installServerFunctions(admin, error) == FunctionsInstall::Failed)
                std::fprintf(stderr, "the room functions could not be loaded: %s\n", error.c_str());
        }
        std::vector<std::unique_ptr<GatewayProcess>> gateways;
        for (int g = 0; viaGateway && g < options.gateways; ++g)
            gateways.push_back(via == Via::Gateway ? std::make_unique<GatewayProcess>("--redis", store.single->url())
                                                   : std::make_unique<GatewayProcess>("--cluster", store.seeds()));
        const int total = options.rooms * 4;
        std::vector<std::unique_ptr<BenchClient>> clients;
        for (int i = 0; i < total; ++i) {
            auto c = std::make_unique<BenchClient>();
            c->room = i / 4;
            RedisClientConfig config;
            config.server = viaGateway ? gateways[c->room % gateways.size()]->url() : store.single->url();
            c->client = createRedisClient(c->listener, config);
            clients.push_back(std::move(c));
        }
        // Connect everyone first: the storm is the joins alone.
        for (size_t i = 0; i < clients.size(); ++i) clients[i]->client->connect(std::to_string(100000 + i), "Android");
        std::atomic<int> connected{0};
        pump(
            clients,
            [&](BenchClient& c) {
                c.client->service();
                if (c.listener.regions) {
                    c.listener.regions = false;
                    c.client->selectRegion("local");
                }
                if (c.listener.connected && c.listener.joinCode == -1) {
                    c.listener.joinCode = -2;
                    connected++;
                }
            },
            [&] { return connected == total; }, 60000);

        RoomOptions room;
        room.maxPlayers = 4;
        const int64_t stormStart = nowMicros();
        for (auto& c : clients) c->client->opJoinOrCreateRoom("bench-" + std::to_string(c->room), room);
        std::atomic<int> joined{0};
        pump(
            clients,
            [&](BenchClient& c) {
                const int before = c.listener.joinCode;
                c.client->service();
                if (before < 0 && c.listener.joinCode == 0) joined++;
            },
            [&] { return joined == total; }, 60000);
        int64_t stormEnd = stormStart;
        for (auto& c : clients) stormEnd = std::max(stormEnd, c->listener.joinedAt);
        const double joinsPerSecond = joined * 1e6 / static_cast<double>(std::max<int64_t>(1, stormEnd - stormStart));

        // Each client raises at rate / clients per second, spread evenly over the interval.
        const int64_t interval = static_cast<int64_t>(1e6 * total / options.rate);
        // A settling second after the storm (first beats, readers reaching their streams).
        const int64_t start = nowMicros() + 2000000;
        std::vector<int64_t> nextRaise(clients.size());
        for (size_t i = 0; i < clients.size(); ++i) nextRaise[i] = start + interval * static_cast<int64_t>(i) / total;
        std::vector<std::vector<int64_t>> latencies(options.pumps);
        for (size_t i = 0; i < clients.size(); ++i) {
            const size_t slice = (clients.size() + options.pumps - 1) / options.pumps;
            clients[i]->listener.latencies = &latencies[i / slice];
            latencies[i / slice].reserve(static_cast<size_t>(options.rate) * 3 * options.seconds / options.pumps + 1000);
        }
        std::atomic<long> raised{0};
        const int64_t stopRaising = start + options.seconds * 1000000LL;
        while (nowMicros() < start) {
            for (auto& c : clients) c->client->service();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        store.busyMicros();  // from here on
        const auto gatewaysCpuMs = [&] {
            double total = 0;
            for (const auto& g : gateways) total += cpuMsOf(g->pid);
            return total;
        };
        const double gatewayCpuBefore = gatewaysCpuMs();
        // The raising loop: each pump thread raises for its own clients and services them.
        {
            std::vector<std::thread> threads;
            const size_t slice = (clients.size() + options.pumps - 1) / options.pumps;
            for (int t = 0; t < options.pumps; ++t) {
                threads.emplace_back([&, t] {
                    const size_t from = t * slice, to = std::min(clients.size(), from + slice);
                    while (nowMicros() < stopRaising + 1000000) {
                        const int64_t now = nowMicros();
                        for (size_t i = from; i < to; ++i) {
                            BenchClient& c = *clients[i];
                            if (now >= nextRaise[i] && now < stopRaising) {
                                nextRaise[i] += interval;
                                c.client->opRaiseEvent(2, {{{0, Value::ofInt(1)}, {1, Value::ofText(std::to_string(nowMicros()))}}});
                                raised++;
                            }
                            c.client->service();
                        }
                        // A frame loop far faster than the game's 60 per second, yet leaving the
                        // CPU to the workers and the server.
                        std::this_thread::sleep_for(std::chrono::microseconds(1000));
                    }
                });
            }
            for (auto& th : threads) th.join();
        }
        const double redisMicros = store.busyMicros();
        const double gatewayCpuMs = gatewaysCpuMs() - gatewayCpuBefore;
        std::vector<int64_t> all;
        for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
        const double expected = static_cast<double>(raised.load()) * 3;
        state.counters["rooms"] = options.rooms;
        // The machine's load when the run ends: the figures mean little on a busy machine.
        double load[1] = {0};
        if (::getloadavg(load, 1) == 1) state.counters["load_1min"] = load[0];
        state.counters["joins_per_s"] = joinsPerSecond;
        state.counters["events_per_s"] = static_cast<double>(raised.load()) / options.seconds;
        state.counters["deliveries"] = static_cast<double>(all.size());
        state.counters["delivered_pct"] = expected > 0 ? 100.0 * static_cast<double>(all.size()) / expected : 0;
        state.counters["p50_ms"] = percentile(all, 0.50);
        state.counters["p99_ms"] = percentile(all, 0.99);
        state.counters["max_ms"] = percentile(all, 1.0);
        if (viaGateway)
            state.counters["gateway_cpu_ms_per_1000_events"] =
                raised > 0 ? gatewayCpuMs * 1000.0 / static_cast<double>(raised.load()) : 0;
        state.counters["redis_us_per_event"] = raised > 0 ? redisMicros / static_cast<double>(raised.load()) : 0;
        std::printf("join storm: %d joins in %.3f s (%.0f joins/s)\n", joined.load(),
                    static_cast<double>(stormEnd - stormStart) / 1e6, joinsPerSecond);
        clients.clear();
    }
}

// The resident memory of a process, in MB, from /proc/<pid>/status.
double residentMbOf(pid_t pid) {
    FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    if (!f) return 0;
    char line[256];
    double kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::atof(line + 6);
    std::fclose(f);
    return kb / 1024.0;
}

void BM_IdleConnections(benchmark::State& state) {
    for (auto _ : state) {
        Server redis;
        GatewayProcess gateway("--redis", redis.url());
        ServerAddress address;
        address.isGateway = true;
        address.host = "127.0.0.1";
        address.port = gateway.port;
        const double before = residentMbOf(gateway.pid);
        std::vector<std::unique_ptr<RedisConnection>> idle;
        int refused = 0;
        for (int i = 0; i < options.idle; ++i) {
            auto c = std::make_unique<RedisConnection>();
            std::string error;
            Reply reply;
            if (!c->open(address, 5000, error) ||
                !c->command({"HELLO", "bench/1.0", std::to_string(500000 + i), "Idle"}, reply, error) || reply.isError()) {
                ++refused;
                continue;
            }
            idle.push_back(std::move(c));
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const double with = residentMbOf(gateway.pid);
        // New players one after another beside them: connect, HELLO, answer.
        std::vector<int64_t> times;
        for (int i = 0; i < 500; ++i) {
            const int64_t start = nowMicros();
            RedisConnection c;
            std::string error;
            Reply reply;
            if (c.open(address, 5000, error) && c.command({"HELLO", "bench/1.0", std::to_string(900000 + i), "New"}, reply, error))
                times.push_back(nowMicros() - start);
        }
        state.counters["idle_connections"] = static_cast<double>(idle.size());
        state.counters["refused"] = refused;
        state.counters["gateway_mb_before"] = before;
        state.counters["gateway_mb_with_idle"] = with;
        state.counters["new_player_p50_ms"] = percentile(times, 0.50);
        state.counters["new_player_p99_ms"] = percentile(times, 0.99);
        state.counters["new_player_max_ms"] = percentile(times, 1.0);
        double load[1] = {0};
        if (::getloadavg(load, 1) == 1) state.counters["load_1min"] = load[0];
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> rest = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        const auto take = [&](const char* name, int& out) {
            if (std::strcmp(argv[i], name) != 0 || i + 1 >= argc) return false;
            out = std::atoi(argv[++i]);
            return true;
        };
        if (take("--rooms", options.rooms) || take("--rate", options.rate) || take("--seconds", options.seconds) ||
            take("--pumps", options.pumps) || take("--gateways", options.gateways) || take("--idle", options.idle))
            continue;
        if (std::strcmp(argv[i], "--via") == 0 && i + 1 < argc) {
            options.via = argv[++i];
            continue;
        }
        rest.push_back(argv[i]);
    }
    options.pumps = std::max(1, options.pumps);
    options.gateways = std::max(1, options.gateways);
    int restCount = static_cast<int>(rest.size());
    // Thousands of connections: as many descriptors as the system lets this process have.
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
    if (options.idle > 0) {
        benchmark::RegisterBenchmark("IdleConnections", BM_IdleConnections)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
        benchmark::Initialize(&restCount, rest.data());
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    }
    const struct {
        Via via;
        const char* name;
    } kinds[] = {{Via::Direct, "direct"}, {Via::Gateway, "gateway"}, {Via::Cluster, "cluster"}};
    for (const auto& kind : kinds) {
        // The cluster runs only when asked for: it starts six more servers.
        if (options.via.empty() ? kind.via == Via::Cluster : options.via != kind.name) continue;
        benchmark::RegisterBenchmark((std::string("RoomsOfFourRaisingEvents/") + kind.name).c_str(),
                                     BM_RoomsOfFourRaisingEvents, kind.via)
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kSecond);
    }
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
