// The gateway's event loops: accepting, TLS handshakes, reading requests, writing answers, and every
// deadline; requests that need the store go to the workers, stream reads are answered here.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>

#include "server/GatewaySession.h"

namespace server {

namespace resp = platform::multiplayer::resp;

namespace {

// The text has no port in it, so connections from one host share one entry in the per-address
// budgets; peers on the Unix socket share the empty one.
std::string addressOf(const sockaddr_storage& a) {
    char text[INET6_ADDRSTRLEN] = {};
    if (a.ss_family == AF_INET)
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(a).sin_addr, text, sizeof text);
    else if (a.ss_family == AF_INET6)
        ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(a).sin6_addr, text, sizeof text);
    return text;  // empty on the Unix socket
}

// A request takes input from the socket in pieces of this size.
constexpr size_t kReadChunk = 16384;

}  // namespace

void Gateway::runLoop(Loop& loop) {
    epoll_event events[256];
    while (!stop_) {
        // The 50 ms limit lets a quiet loop still notice stop_ and run its sweep. On an error n is
        // -1, so the loop over events is skipped.
        const int n = ::epoll_wait(loop.epoll, events, 256, 50);
        const int64_t now = nowMs();
        for (int i = 0; i < n; ++i) {
            const int fd = events[i].data.fd;
            if (fd == listen_) {
                acceptAll(loop);
                continue;
            }
            if (fd == loop.wake) {
                loop.takeWakes();
                continue;
            }
            const auto it = loop.sessions.find(fd);
            // An earlier event of this batch may have closed the session already, so a descriptor
            // without an entry is normal.
            if (it == loop.sessions.end()) continue;
            // A copy of the pointer, not a reference into the map: closeSession erases the entry
            // while the session is still in use.
            const SessionPtr s = it->second;
            // A client that shut down only its sending side (EPOLLRDHUP) is not closed here; it
            // goes to pump, which finds out when it reads.
            if (events[i].events & (EPOLLHUP | EPOLLERR)) {
                closeSession(*s);
                continue;
            }
            pump(*s);
        }
        // What other threads posted: answers, wakes of waiting reads, closes.
        std::vector<Loop::Event> posted;
        {
            std::lock_guard<std::mutex> lock(loop.mutex);
            // Taking the whole queue at once lets the handlers below post again without blocking
            // on the mutex, and leaves it empty so that the next post wakes the loop.
            posted.swap(loop.events);
        }
        for (Loop::Event& e : posted) {
            Session& s = *e.session;
            if (e.kind == Loop::Answer) {
                s.atWorker = false;
                // The session closed while its worker was running; closeSession left the clean-up
                // to this point, and the answer is dropped.
                if (s.closed) {
                    finish(s);
                    continue;
                }
                answerBytes(s, std::move(e.bytes));
                // answerBytes only queues the bytes. pump writes them and then takes the next
                // request, which may already be in the reader and would bring no socket event of
                // its own.
                pump(s);
            } else if (e.kind == Loop::Pump) {
                pump(s);
            } else if (e.kind == Loop::Wake) {
                // A wake can come late, after the sweep has answered the read at its deadline or
                // the session has closed; it is then ignored.
                if (!s.closed && s.waiting) {
                    readInLoop(s);
                    pump(s);
                }
            } else {
                closeSession(s);
            }
        }
        if (now - loop.swept >= 100) {
            loop.swept = now;
            sweep(loop, now);
        }
    }
}

void Gateway::acceptAll(Loop& loop) {
    // At most 64 connections a call, so that a rush of new clients does not hold up the sessions
    // already on this loop.
    for (int i = 0; i < 64 && !stop_; ++i) {
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        const int fd = ::accept4(listen_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EMFILE || errno == ENFILE) {
                // No descriptor left: the spare one takes the connection and refuses it at once,
                // rather than leaving it to wait in the backlog.
                std::lock_guard<std::mutex> lock(spareMutex_);
                // The order matters: closing the spare frees the one descriptor that accept needs,
                // and reopening it afterwards prepares for the next time. The spare is shared by
                // the loops, hence the lock.
                if (spareFd_ >= 0) ::close(spareFd_);
                const int refused = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
                if (refused >= 0) ::close(refused);
                spareFd_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
                ++refused_;
                std::fprintf(stderr, "ludo-server: out of file descriptors, a connection refused\n");
                continue;
            }
            return;  // EAGAIN: none left; another loop may have taken it
        }
        const std::string address = addressOf(peer);
        const int64_t now = nowMs();
        bool ok = serving_ < options_.maxConnections;
        if (ok && !addresses_.open(address)) ok = false;
        if (ok && options_.tls && !addresses_.takeHandshake(address, now)) {
            // open() has already counted this connection, so a refused handshake must give that
            // count back. When open() itself refuses, there is nothing to return.
            addresses_.close(address);
            ok = false;
        }
        if (!ok) {
            ::close(fd);
            ++refused_;
            continue;
        }
        const int one = 1;
        if (peer.ss_family != AF_UNIX) ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        resp::Limits limits;
        // One string may take 320 KiB, or the whole request limit if that is smaller; a request is
        // a flat array of at most 300 strings.
        limits.maxBulk = std::min<size_t>(options_.maxRequestBytes, 320 * 1024);
        limits.maxElements = 300;
        limits.maxTotal = options_.maxRequestBytes;
        limits.maxDepth = 1;
        SessionPtr s;
        try {
            s = std::make_shared<Session>(fd, options_.tls ? options_.tls->get() : nullptr, limits);
        } catch (const std::bad_alloc&) {
            ::close(fd);
            addresses_.close(address);
            ++refused_;
            continue;
        }
        s->loop = &loop;
        s->address = address;
        s->acceptedAt = s->lastHeard = s->requestSince = now;
        // Both budgets start full: with the defaults, a burst of 400 requests and 8 MiB of store
        // traffic.
        s->allowance = options_.requestsPerSecond * 2;
        s->refilled = s->storeRefilled = now;
        s->storeBudget = options_.storeBytesPerSecond * 4;
        epoll_event e{};
        // Edge-triggered for both directions and registered once: readiness is reported when it
        // changes, not for as long as it lasts. pump must therefore go on until the socket says
        // Wait, or arrange its own next call.
        e.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
        e.data.fd = fd;
        loop.sessions[fd] = s;
        // Counted, and entered in the map, before epoll_ctl, because closeSession on its failure
        // undoes exactly these steps.
        ++serving_;
        ++connections_;
        if (::epoll_ctl(loop.epoll, EPOLL_CTL_ADD, fd, &e) != 0) {
            closeSession(*s);
            continue;
        }
        pump(*s);
    }
}

// Moves the session on as far as its socket allows: the handshake, the answer being written, and
// the next requests.
void Gateway::pump(Session& s) {
    // A Pump event may still be queued for a session that has closed since.
    if (s.closed) return;
    try {
        if (!s.connection.handshaken()) {
            const Connection::Io io = s.connection.handshake();
            if (io == Connection::Io::Failed) return closeSession(s);
            if (io == Connection::Io::Wait) return;
            // A TLS handshake that took 8 s thus leaves the first request its full requestMs.
            s.requestSince = nowMs();  // the first request's time starts now
        }
        char buffer[kReadChunk];
        // A client with many requests waiting gets a few, then the others on the loop get theirs.
        int taken = 0;
        for (;;) {
            // Output goes first: no further request is parsed or read until the last answer is
            // out. A client that does not read its answers holds up its own requests instead of
            // making the gateway buffer more.
            if (s.sent < s.out.size()) {
                const Connection::Io io = s.connection.write(s.out, s.sent);
                if (io == Connection::Io::Failed) return closeSession(s);
                if (io == Connection::Io::Wait) break;
            }
            if (!s.out.empty()) {
                s.out.clear();
                s.sent = 0;
                // A big answer's memory goes back; a small one's is kept for the next.
                if (s.out.capacity() > kReadChunk) s.out.shrink_to_fit();
            }
            if (s.closeWhenSent) return closeSession(s);
            // The request in progress ends in another call of pump, from the loop or the sweep,
            // which goes on from here.
            if (s.busy()) break;
            if (taken == 16) {
                // The remaining requests may already be in the reader, and epoll would not report
                // them again, so the session queues its own next turn behind the other events.
                post(s, Loop::Pump);
                break;
            }
            std::vector<std::string> args;
            const resp::Reader::Result result = s.reader.nextCommand(args);
            if (result == resp::Reader::Result::Bad) {
                answerBytes(s, resp::errorReply("PROTOCOL " + s.reader.why()));
                s.closeWhenSent = true;
                // Goes round again so that the error is written; closeWhenSent then closes the
                // connection instead of parsing more of a broken stream.
                continue;
            }
            if (result == resp::Reader::Result::Message) {
                // Bytes of the next request may have come with this one: its time then starts now.
                // 0 means that no request has begun.
                s.requestSince = s.reader.partial() ? nowMs() : 0;
                s.lastHeard = nowMs();
                ++requests_;
                ++taken;
                dispatch(s, args);
                continue;
            }
            // More input: refused past the gateway's budget while part of a request waits.
            if (s.reader.partial() && buffered_ > static_cast<int64_t>(options_.maxBufferedBytes)) return closeSession(s);
            size_t got = 0;
            const Connection::Io io = s.connection.read(buffer, sizeof buffer, got);
            if (io == Connection::Io::Failed) return closeSession(s);
            if (io == Connection::Io::Wait) break;
            // Only the first piece of a request starts its time. Later pieces do not extend it, so
            // a request sent byte by byte still ends at requestMs.
            if (s.requestSince == 0) s.requestSince = nowMs();
            s.reader.feed(buffer, got);
            account(s);
        }
        account(s);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "ludo-server: out of memory, a connection closed\n");
        closeSession(s);
    }
}

void Gateway::account(Session& s) {
    const int64_t now = static_cast<int64_t>(s.reader.held() + s.out.size());
    // Only the change since the last call is added: a session that held 10000 bytes and now holds
    // 4000 lowers the total by 6000. Call this after the reader or the output changes, or the
    // shared total drifts from what is held.
    buffered_ += now - s.accounted;
    s.accounted = now;
}

void Gateway::dispatch(Session& s, std::vector<std::string>& args) {
    // Kept in the session because the request outlives this call: a worker runs it later, and a
    // waiting or parked one is taken up again from here.
    s.request = std::move(args);
    if (s.request[0] == "READ" && s.hello && s.seated) {
        // A read may be answered without reaching a worker, so its rate is checked here.
        if (!allow(s)) return answer(s, errorAnswer("BUSY too many requests"));
        // 0 marks a new read: readInLoop sets the deadline on its first pass and keeps it on later
        // ones.
        s.waitUntil = 0;
        return readInLoop(s);
    }
    toWorker(s);
}

// A request that needs the store, once the connection's budget for it allows.
void Gateway::toWorker(Session& s) {
    const int64_t now = nowMs();
    const double cap = options_.storeBytesPerSecond * 4;
    // Refills by the time passed, up to the cap. With 2 MiB a second, a budget of -1 MiB after 250
    // ms is -0.5 MiB: still in debt, so the request is parked for 251 ms. Any budget from 0 up
    // lets a request start, whatever its size.
    s.storeBudget = std::min(cap, s.storeBudget + static_cast<double>(now - s.storeRefilled) * options_.storeBytesPerSecond / 1000.0);
    s.storeRefilled = now;
    if (s.storeBudget < 0) {
        s.parked = true;
        // The added millisecond makes up for the cast rounding down; without it the sweep could
        // retry just before the debt is paid. The sweep calls toWorker again with the same
        // request.
        s.parkedUntil = now + static_cast<int64_t>(-s.storeBudget * 1000.0 / options_.storeBytesPerSecond) + 1;
        ++throttled_;
        return;
    }
    s.parked = false;
    // From here until the Answer event, the worker uses the session's request, so closeSession
    // must not finish the session.
    s.atWorker = true;
    {
        std::lock_guard<std::mutex> lock(workMutex_);
        work_.push_back(s.shared_from_this());
    }
    workReady_.notify_one();
}

void Gateway::runWorker() {
    for (;;) {
        SessionPtr s;
        {
            std::unique_lock<std::mutex> lock(workMutex_);
            workReady_.wait(lock, [&] { return stop_ || !work_.empty(); });
            // stop_ alone does not end a worker: it returns only once the queue is empty, so
            // requests already queued are still run.
            if (work_.empty()) return;
            s = std::move(work_.front());
            work_.pop_front();
        }
        std::string bytes;
        try {
            const Reply reply = run(*s, s->request);
            bytes = resp::encodeReply(reply);
        } catch (const std::bad_alloc&) {
            // An answer must be posted even now; without one atWorker would stay set and the
            // session would never move on.
            bytes = resp::errorReply("BUSY the gateway is short of memory");
        }
        post(*s, Loop::Answer, std::move(bytes));
    }
}

void Gateway::post(Session& s, int kind, std::string bytes) {
    Loop& loop = *s.loop;
    bool first = false;
    {
        std::lock_guard<std::mutex> lock(loop.mutex);
        first = loop.events.empty();
        // The shared pointer keeps the session alive until its loop has handled the event, even if
        // it closes meanwhile.
        loop.events.push_back({s.shared_from_this(), kind, std::move(bytes)});
    }
    // One wake for everything posted before the loop takes it.
    if (first) loop.wakeUp();
}

// A stream read from the entries the gateway follows: answered now, or when entries come or its
// wait is over; from the store when it reaches back further than the kept entries.
void Gateway::readInLoop(Session& s) {
    // Runs again on the same request after a wake or at the deadline, so it must leave s.request
    // as it is.
    const std::vector<std::string>& args = s.request;
    int waitMs = 0;
    if (args.size() != 3 || !validStreamId(args[1]) || !validNumber(args[2], 0, 5000, waitMs)) {
        s.waiting = false;
        return answer(s, errorAnswer("BADVALUE READ <last id> <wait ms>"));
    }
    // A session follows one room at a time; the first read after a change of room gives up the old
    // one.
    if (s.following != s.roomKey) {
        if (!s.following.empty()) follower_.unfollow(s.following);
        follower_.follow(s.roomKey, args[1]);
        s.following = s.roomKey;
    }
    const int64_t now = nowMs();
    // Set once per read: with a wait of 5000 begun at 1000, a wake at 3000 still leaves the
    // deadline at 6000. A wait of 0 makes it now, so no callback is made and the answer is
    // immediate.
    if (s.waitUntil == 0) s.waitUntil = now + waitMs;
    std::vector<Reply> entries;
    std::function<void()> onMore;
    if (now < s.waitUntil) {
        // Weak, so that a callback still held by the follower does not keep a closed session
        // alive. It only posts, which leaves the read itself to the session's own loop.
        const std::weak_ptr<Session> weak = s.shared_from_this();
        onMore = [this, weak] {
            if (const SessionPtr held = weak.lock()) post(*held, Loop::Wake);
        };
    }
    s.waiting = false;
    switch (follower_.entriesAfter(s.roomKey, args[1], 200, options_.maxReadBytes, entries, std::move(onMore))) {
        case StreamFollower::Wait::Entries: return answer(s, streamReply(std::move(entries)));
        case StreamFollower::Wait::TooOld: return toWorker(s);
        case StreamFollower::Wait::Nothing:
            if (now < s.waitUntil) {
                // A wake posted before this line is not lost: it sits in this loop's queue and is
                // handled after this call returns, when waiting is set.
                s.waiting = true;
                return;
            }
            return answer(s, Reply());
    }
}

void Gateway::answer(Session& s, const Reply& reply) {
    try {
        answerBytes(s, resp::encodeReply(reply));
    } catch (const std::bad_alloc&) {
        answerBytes(s, resp::errorReply("BUSY the gateway is short of memory"));
    }
}

void Gateway::answerBytes(Session& s, std::string bytes) {
    // An oversized answer is replaced by a short error. When the shared budget is full, answers up
    // to 4096 bytes still pass, so that errors and small replies get through.
    if (bytes.size() > options_.maxAnswerBytes)
        bytes = resp::errorReply("TOOBIG the answer is larger than the gateway gives");
    else if (buffered_ + static_cast<int64_t>(bytes.size()) > static_cast<int64_t>(options_.maxBufferedBytes) &&
             bytes.size() > 4096)
        bytes = resp::errorReply("BUSY the gateway is short of memory");
    if (s.out.empty()) {
        s.out = std::move(bytes);
        s.sent = 0;
    } else {
        s.out += bytes;
    }
    account(s);
}

void Gateway::closeSession(Session& s) {
    if (s.closed) return;
    s.closed = true;
    Loop& loop = *s.loop;
    const int fd = s.connection.fd();
    // Taken out of epoll before the descriptor is closed, as its number may be reused from then
    // on.
    if (fd >= 0) ::epoll_ctl(loop.epoll, EPOLL_CTL_DEL, fd, nullptr);
    // The map may hold the last reference; without this one, erasing the entry could destroy s in
    // the middle of the function.
    const SessionPtr keep = s.shared_from_this();
    loop.sessions.erase(fd);
    s.connection.close();
    --serving_;
    addresses_.close(s.address);
    // A worker still runs its request: the rest when its answer comes back.
    if (!s.atWorker) finish(s);
}

// Runs once per session, either from closeSession or when the worker's answer comes back, and
// never while a worker still has the request.
void Gateway::finish(Session& s) {
    dropSeat(s);
    s.waiting = s.parked = false;
    s.out.clear();
    s.out.shrink_to_fit();
    s.reader = resp::Reader();
    // Gives back what account last added for this session; the buffers themselves were freed just
    // above.
    buffered_ -= s.accounted;
    s.accounted = 0;
}

void Gateway::sweep(Loop& loop, int64_t now) {
    // Collected first, because handling a session may erase it from loop.sessions and break the
    // iteration.
    std::vector<SessionPtr> due;
    for (const auto& [fd, s] : loop.sessions) {
        const bool handshakeOver = !s->connection.handshaken() && now - s->acceptedAt > options_.handshakeMs;
        // Time spent on a worker, waiting for entries or parked does not count against the client.
        const bool requestOver = !s->busy() && s->requestSince > 0 && now - s->requestSince > options_.requestMs;
        // lastHeard moves only when a whole request arrives, so this also ends a client that stops
        // reading its answer.
        const bool silent = !s->busy() && now - s->lastHeard > options_.idleMs;
        const bool timer = (s->waiting && now >= s->waitUntil) || (s->parked && now >= s->parkedUntil);
        if (handshakeOver || requestOver || silent || timer) due.push_back(s);
    }
    for (const SessionPtr& s : due) {
        if (s->waiting && now >= s->waitUntil) {
            // The deadline has passed, so this pass answers, with entries or without, or hands the
            // read to the store; it does not wait again.
            readInLoop(*s);
            pump(*s);
        } else if (s->parked && now >= s->parkedUntil) {
            toWorker(*s);
        } else {
            closeSession(*s);
        }
    }
    // The address budgets are shared by the loops, so one loop prunes them for all.
    if (&loop == loops_.front().get()) addresses_.prune(now);
}

}  // namespace server
