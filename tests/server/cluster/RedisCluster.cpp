/*
 * Starts redis-server processes, joins them with redis-cli, and then answers questions about the
 * cluster by asking its nodes. Nearly everything goes through command(), which opens a new
 * connection for each call, so no connection state is kept between calls. The nodes_ list is the
 * shared state: a pid of 0 marks a node that is not running, and the polling and map lookups skip
 * it. Waiting is done by polling against a steadyMs() deadline.
 */
#include "server/cluster/RedisCluster.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <thread>

namespace testsupport {

using platform::multiplayer::RedisConnection;
using platform::multiplayer::Reply;
using platform::multiplayer::ServerAddress;
using server::cluster::NodeAddress;

namespace {

// Taken from the steady clock, so a change of the system time can neither stretch nor cut short a
// deadline.
int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Ports handed out by the system; the sockets stay bound until all are drawn, so they differ.
std::vector<int> freePorts(int count) {
    // A failed draw is skipped, not repeated, so the result can be shorter than count; callers
    // have to compare the size.
    std::vector<int> ports, sockets;
    for (int i = 0; i < count; ++i) {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zero initialisation leaves sin_port at 0, which asks the kernel to choose a free port;
        // getsockname then reads back which one it chose.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(a);
        if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 ||
            ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
            if (s >= 0) ::close(s);
            continue;
        }
        sockets.push_back(s);
        ports.push_back(ntohs(a.sin_port));
    }
    for (int s : sockets) ::close(s);
    return ports;
}

// The arguments are taken by value because execvp wants mutable pointers, and argv points into
// these strings. A failed fork returns 0, the value used here for "no process". A program that
// cannot be executed still yields a pid, and its child exits with 127.
pid_t spawn(std::vector<std::string> args, const std::string& log) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Whatever runs here dies with the test process, even when a test crashes.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        const int in = ::open("/dev/null", O_RDONLY);
        if (in >= 0) ::dup2(in, 0);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    return pid < 0 ? 0 : pid;
}

// "key:value" out of an INFO-style answer.
std::string field(const std::string& info, const std::string& key) {
    std::istringstream lines(info);
    std::string line;
    while (std::getline(lines, line)) {
        // INFO lines end in CRLF; with the '\r' left on, a value such as "ok" would never compare
        // equal.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The match is tied to the start of the line and includes the colon, so asking for
        // "slave1" does not find "slave10:...".
        if (line.rfind(key + ":", 0) == 0) return line.substr(key.size() + 1);
    }
    return "";
}

}  // namespace

// ok_ becomes true only at the very end; each early return leaves it false with the reason in
// error_. With 3 primaries and 1 replica each, count is 6 and 12 ports are drawn.
RedisCluster::RedisCluster(int primaries, int replicasEach) {
    const int count = primaries * (1 + replicasEach);
    const std::vector<int> ports = freePorts(2 * count);
    if (static_cast<int>(ports.size()) != 2 * count) {
        error_ = "no free ports";
        return;
    }
    nodes_.resize(count);
    // Node i takes ports 2i for clients and 2i + 1 for the cluster bus.
    for (int i = 0; i < count; ++i) {
        nodes_[i].address = {"127.0.0.1", ports[2 * i]};
        nodes_[i].busPort = ports[2 * i + 1];
        // A port handed out may be taken by another program before the server binds it: try others.
        bool started = startNode(nodes_[i], i, 0);
        for (int attempt = 1; !started && attempt < 4; ++attempt) {
            const std::vector<int> fresh = freePorts(2);
            if (fresh.size() != 2) break;
            nodes_[i].address.port = fresh[0];
            nodes_[i].busPort = fresh[1];
            started = startNode(nodes_[i], i, attempt);
        }
        if (!started) return;
        // Drops the message of an earlier attempt that a later one made good.
        error_.clear();
    }
    std::vector<std::string> create = {"redis-cli", "--cluster", "create"};
    // Addresses are read only now, since a retry above may have changed a node's port.
    for (const Instance& n : nodes_) create.push_back(n.address.text());
    create.insert(create.end(), {"--cluster-replicas", std::to_string(replicasEach), "--cluster-yes"});
    const int code = runTool(create, 60000, dir_.file("create.log"));
    if (code != 0) {
        error_ = "redis-cli --cluster create failed (" + std::to_string(code) + "), see " + dir_.file("create.log");
        return;
    }
    // On a starved machine nodes may take each other for failed a while before they settle.
    const int64_t deadline = steadyMs() + 60000;
    while (!allOk(count) && steadyMs() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Asked once more, because the loop also ends when time runs out.
    if (!allOk(count)) {
        error_ = "the cluster did not come up whole within 60 s";
        return;
    }
    if (!waitForReplicas(30000, replicasEach)) {
        error_ = "the replicas did not catch up within 30 s";
        return;
    }
    ok_ = true;
}

RedisCluster::~RedisCluster() {
    for (Instance& n : nodes_) {
        // Nodes already stopped by kill(), or never started, have no process to reap.
        if (!n.pid) continue;
        ::kill(n.pid, SIGKILL);
        int status = 0;
        ::waitpid(n.pid, &status, 0);
        n.pid = 0;
    }
}

// Returns true with node.pid set once the server answers PING; on failure the process has been
// reaped and node.pid is 0. The attempt number is part of the folder name, so a retry does not
// pick up the nodes.conf of the try before it.
bool RedisCluster::startNode(Instance& node, int index, int attempt) {
    const std::string folder = dir_.file("node" + std::to_string(index) + "-" + std::to_string(attempt));
    ::mkdir(folder.c_str(), 0700);
    // A short node timeout makes failovers quick; a partial cluster keeps serving the slots it still
    // has; any replica may take over whatever its lag.
    node.pid = spawn({"redis-server", "--port", std::to_string(node.address.port), "--bind", "127.0.0.1",
                      "--cluster-enabled", "yes", "--cluster-port", std::to_string(node.busPort),
                      "--cluster-config-file", folder + "/nodes.conf", "--cluster-node-timeout", "2000",
                      "--cluster-require-full-coverage", "no", "--cluster-replica-validity-factor", "0",
                      "--repl-diskless-sync-delay", "0", "--save", "", "--appendonly", "no", "--dir", folder, "--logfile", folder + "/redis.log",
                      "--maxclients", "20000"},
                     folder + "/stdout.log");
    const int64_t deadline = steadyMs() + 10000;
    while (node.pid && steadyMs() < deadline) {
        if (alive(node.address)) return true;
        int status = 0;
        if (::waitpid(node.pid, &status, WNOHANG) == node.pid) node.pid = 0;  // it gave up (port taken)
        else std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Still running at the deadline but not answering: it must go before the caller tries again
    // with other ports.
    if (node.pid) {
        ::kill(node.pid, SIGKILL);
        int status = 0;
        ::waitpid(node.pid, &status, 0);
        node.pid = 0;
    }
    error_ = "redis-server on port " + std::to_string(node.address.port) + " did not start";
    return false;
}

bool RedisCluster::alive(const NodeAddress& node) const {
    return command(node, {"PING"}).text() == "PONG";
}

// Returns the tool's own exit code when it ends by itself. Negative values are kept for the rest:
// -1 when no process could be made, -2 when it was killed for running over timeoutMs, -3 when a
// signal ended it.
int RedisCluster::runTool(const std::vector<std::string>& args, int timeoutMs, const std::string& log) const {
    const pid_t pid = spawn(args, log);
    if (!pid) return -1;
    const int64_t deadline = steadyMs() + timeoutMs;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (steadyMs() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -2;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
}

// The state alone is not enough, as a node can say ok before it has met all the others. With 6
// nodes, each running one must also report 6 known nodes.
bool RedisCluster::allOk(int expectedNodes) const {
    for (const Instance& n : nodes_) {
        if (!n.pid) continue;
        const std::string info = command(n.address, {"CLUSTER", "INFO"}).str;
        if (field(info, "cluster_state") != "ok" || field(info, "cluster_known_nodes") != std::to_string(expectedNodes))
            return false;
    }
    return true;
}

// One deadline covers all nodes together. With atLeast 0, a primary that has no replica attached
// passes at once.
bool RedisCluster::waitForReplicas(int timeoutMs, int atLeast) const {
    const int64_t deadline = steadyMs() + timeoutMs;
    for (const Instance& n : nodes_) {
        if (!n.pid) continue;
        while (true) {
            const std::string info = command(n.address, {"INFO", "replication"}).str;
            // The role is read anew on each round, so a replica, or a primary that has become one,
            // is not waited for.
            if (field(info, "role") != "master") break;
            // Every attached replica has acknowledged the primary's whole replication stream.
            const long long offset = std::atoll(field(info, "master_repl_offset").c_str());
            const int replicas = std::atoi(field(info, "connected_slaves").c_str());
            bool caughtUp = replicas >= atLeast;
            // Offsets are compared within one INFO answer, so later writes do not move the goal.
            // With master_repl_offset 1500, a replica at offset=1480 causes another round and one
            // at 1500 passes. The 7 added below skips "offset=".
            for (int i = 0; i < replicas && caughtUp; ++i) {
                const std::string line = field(info, "slave" + std::to_string(i));
                const size_t at = line.find("offset=");
                caughtUp = line.find("state=online") != std::string::npos && at != std::string::npos &&
                           std::atoll(line.c_str() + at + 7) >= offset;
            }
            if (caughtUp) break;
            if (steadyMs() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    return true;
}

std::vector<NodeAddress> RedisCluster::seeds() const {
    std::vector<NodeAddress> out;
    for (const Instance& n : nodes_) out.push_back(n.address);
    return out;
}

// A failed connection or command is not reported separately: the error text is dropped and the
// caller gets the Reply as it stands, so callers have to check its content.
Reply RedisCluster::command(const NodeAddress& node, const std::vector<std::string>& args) const {
    RedisConnection c;
    std::string error;
    Reply reply;
    ServerAddress a;
    a.host = node.host;
    a.port = node.port;
    if (c.open(a, 2000, error)) c.command(args, reply, error);
    return reply;
}

std::string RedisCluster::nodeId(const NodeAddress& node) const { return command(node, {"CLUSTER", "MYID"}).str; }

// Nodes are tried in order until one gives an answer that parses; if none does, the map is empty.
// This is one node's view, which may lag behind the others just after a change.
server::cluster::SlotMap RedisCluster::liveMap() const {
    for (const Instance& n : nodes_) {
        if (!n.pid) continue;
        server::cluster::SlotMap map;
        std::string error;
        if (server::cluster::SlotMap::fromClusterSlots(command(n.address, {"CLUSTER", "SLOTS"}), n.address.host, map,
                                                       error))
            return map;
    }
    return server::cluster::SlotMap();
}

NodeAddress RedisCluster::primaryOf(int slot) const {
    const server::cluster::SlotMap map = liveMap();
    const NodeAddress* owner = map.ownerOf(slot);
    // The address is copied out before the local map goes away. Without an owner the default
    // address is returned, which waitForFailover recognises by its port of 0.
    return owner ? *owner : NodeAddress();
}

NodeAddress RedisCluster::anotherPrimary(const NodeAddress& node) const {
    const server::cluster::SlotMap map = liveMap();
    for (const NodeAddress& p : map.primaries())
        if (p != node && alive(p)) return p;
    return NodeAddress();
}

// Turns a target slot into a count: if from starts at slot 0 and slot is 100, 101 slots move. This
// counts on from owning every slot in between. When from has no slots, or starts above slot,
// nothing moves and the result is false.
bool RedisCluster::reshardThrough(const NodeAddress& from, const NodeAddress& to, int slot) {
    const int first = firstSlotOf(from);
    return first >= 0 && first <= slot && reshard(from, to, slot - first + 1);
}

int RedisCluster::firstSlotOf(const NodeAddress& node) const {
    // Fetched once, so the whole scan looks at a single snapshot.
    const server::cluster::SlotMap map = liveMap();
    for (int slot = 0; slot < server::cluster::kSlotCount; ++slot)
        if (map.ownerOf(slot) && *map.ownerOf(slot) == node) return slot;
    return -1;
}

std::vector<NodeAddress> RedisCluster::replicasOf(const NodeAddress& primary) const {
    // "slave0:ip=127.0.0.1,port=7001,state=online,...": the replicas attached right now.
    std::vector<NodeAddress> out;
    const std::string info = command(primary, {"INFO", "replication"}).str;
    for (int i = 0;; ++i) {
        const std::string line = field(info, "slave" + std::to_string(i));
        // Replicas are numbered from 0 without gaps, so the first missing number ends the list.
        if (line.empty()) break;
        const size_t ip = line.find("ip="), port = line.find(",port=");
        if (ip == std::string::npos || port == std::string::npos) continue;
        out.push_back({line.substr(ip + 3, port - ip - 3), std::atoi(line.c_str() + port + 6)});
    }
    return out;
}

void RedisCluster::kill(const NodeAddress& node) {
    for (Instance& n : nodes_) {
        if (n.address != node || !n.pid) continue;
        ::kill(n.pid, SIGKILL);
        int status = 0;
        ::waitpid(n.pid, &status, 0);
        // From here on the map lookups, the waits and the destructor pass this node over.
        n.pid = 0;
    }
}

// A new owner in one node's map does not suffice: that owner must answer PING itself, and every
// running node must report ok. The killed node is left out through its pid of 0.
bool RedisCluster::waitForFailover(int slot, const NodeAddress& gone, int timeoutMs) {
    const int64_t deadline = steadyMs() + timeoutMs;
    while (steadyMs() < deadline) {
        const NodeAddress owner = primaryOf(slot);
        bool everyoneOk = true;
        for (const Instance& n : nodes_)
            if (n.pid && field(command(n.address, {"CLUSTER", "INFO"}).str, "cluster_state") != "ok") everyoneOk = false;
        if (owner.port != 0 && owner != gone && alive(owner) && everyoneOk) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// Blocks until the tool has finished; any result but exit code 0, a timeout included, counts as
// failure, and some slots may have moved by then.
bool RedisCluster::reshard(const NodeAddress& from, const NodeAddress& to, int count) {
    return runTool({"redis-cli", "--cluster", "reshard", from.text(), "--cluster-from", nodeId(from), "--cluster-to",
                    nodeId(to), "--cluster-slots", std::to_string(count), "--cluster-yes"},
                   60000, dir_.file("reshard.log")) == 0;
}

}  // namespace testsupport
