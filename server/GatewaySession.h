// One client connection at the gateway, and the event loop that serves it (the gateway's own
// parts, shared by Gateway.cpp, which runs requests, and GatewayLoop.cpp, which moves bytes).
#pragma once
#include <unistd.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/multiplayer/Resp.h"
#include "server/Connection.h"
#include "server/Gateway.h"

namespace server {

// Shared by the request code and the loops.
int64_t nowMs();  // of the steady clock
Reply errorAnswer(const std::string& text);
bool validStreamId(const std::string& s);
bool validNumber(const std::string& s, int lo, int hi, int& out);
// A READ's answer, shaped as XREAD's: one stream, "s", with its entries.
Reply streamReply(std::vector<Reply> entries);

struct Gateway::Session : std::enable_shared_from_this<Session> {
    Session(int fd, SSL_CTX* tls, const platform::multiplayer::resp::Limits& limits) : connection(fd, tls), reader(limits) {}

    // What the requests know: touched by the one thread that runs the session's request (its loop,
    // or a worker while `atWorker`).
    bool hello = false;
    std::string ns, uid, uname;
    bool seated = false;
    std::string roomKey, roomName, secret, token;
    int nr = 0;
    std::string following;  // the room this connection reads, if any
    int seats = 0;          // the seated room's seat count
    double allowance = 0;
    int64_t refilled = 0;
    std::deque<int64_t> joins;
    double storeBudget = 0;  // bytes the store may still send or take for this connection
    int64_t storeRefilled = 0;

    std::string keyOf(const std::string& name) const { return "ludo:" + ns + ":{" + ns + "/" + name + "}"; }
    std::string lobbyOf(int max) const { return "ludo:{" + ns + "}:lobby:" + std::to_string(max); }

    // The bytes and the timers: the loop's thread only.
    Loop* loop = nullptr;
    std::string address;  // the client's address; empty on the Unix socket
    Connection connection;
    platform::multiplayer::resp::Reader reader;
    std::string out;
    size_t sent = 0;
    bool closeWhenSent = false;
    bool closed = false;
    bool atWorker = false;       // a worker runs its request
    bool waiting = false;        // a READ waits for entries
    bool parked = false;         // its request waits for the store budget
    std::vector<std::string> request;  // the request in hand (parked, waiting or at a worker)
    int64_t acceptedAt = 0, requestSince = 0, lastHeard = 0, waitUntil = 0, parkedUntil = 0;
    int64_t accounted = 0;       // its bytes as counted in the gateway's total

    bool busy() const { return atWorker || waiting || parked; }
};

struct Gateway::Loop {
    int epoll = -1;
    int wake = -1;  // an eventfd: events posted from other threads
    std::thread thread;
    std::unordered_map<int, SessionPtr> sessions;  // by descriptor
    int64_t swept = 0;
    enum Kind { Answer, Wake, Close, Pump };
    struct Event {
        SessionPtr session;
        int kind;
        std::string bytes;
    };
    std::mutex mutex;
    std::vector<Event> events;

    // The eventfd's count says only that something came; a failed write means a wake is pending.
    void wakeUp() const {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake, &one, sizeof one);
    }
    void takeWakes() const {
        uint64_t count = 0;
        [[maybe_unused]] const ssize_t n = ::read(wake, &count, sizeof count);
    }
};

}  // namespace server
