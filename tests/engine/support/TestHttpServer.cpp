/*
 * Serves canned HTTP answers over loopback sockets and records each request it has read in full.
 * An accept thread gives every connection a thread of its own, which parses one request, looks up
 * the answer by path, records the request, waits out the delay and replies. One mutex guards the
 * answers, the records and the list of connection threads, while the stop flag is atomic so that
 * the polling loops can read it without the lock. The condition variable wakes both callers
 * waiting for requests and replies being held back.
 */
#include "TestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>

namespace testsupport {
namespace {

const char* reasonPhrase(int status) {
    switch (status) {
        case 200: return "OK";
        case 204: return "No Content";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Carriage returns are stripped only at the end. A value of nothing but blanks gives an empty
// string, because no first character is found.
std::string trim(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t");
    const size_t last = s.find_last_not_of(" \t\r");
    return first == std::string::npos ? "" : s.substr(first, last - first + 1);
}

// One send may take only part of the data, so the loop goes on after the last byte accepted.
// MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE, which would end the
// test program; the rest of the data is then dropped.
void sendAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

}  // namespace

TestHttpServer::TestHttpServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;  // the system picks a free port
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 16);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

TestHttpServer::~TestHttpServer() { stop(); }

std::string TestHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

// The path must match the request's exactly, query string included; a second answer for the same
// path replaces the first.
void TestHttpServer::respond(const std::string& path, CannedResponse response) {
    std::lock_guard<std::mutex> lock(mutex_);
    responses_[path] = std::move(response);
}

std::vector<RecordedRequest> TestHttpServer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

bool TestHttpServer::waitForRequests(size_t count, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return requests_.size() >= count; });
}

void TestHttpServer::stop() {
    // Only the first call does the work, so the destructor may follow an explicit stop().
    if (stopping_.exchange(true)) return;
    { std::lock_guard<std::mutex> lock(mutex_); }  // a delay that checked the flag is asleep by now
    changed_.notify_all();                          // cuts delays short
    // Once this thread has ended, nothing can add to the connection list any more.
    if (acceptThread_.joinable()) acceptThread_.join();
    std::vector<std::thread> connections;
    {
        // The threads are moved out under the lock but joined without it, since serve() may need
        // the mutex to finish.
        std::lock_guard<std::mutex> lock(mutex_);
        connections.swap(connections_);
    }
    for (auto& t : connections) t.join();
    if (listener_ >= 0) ::close(listener_);
    listener_ = -1;
}

void TestHttpServer::acceptLoop() {
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        // The 20 ms limit lets the loop notice a stop even when nobody connects.
        if (::poll(&waiting, 1, 20) <= 0) continue;
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        std::lock_guard<std::mutex> lock(mutex_);
        connections_.emplace_back([this, connection] { serve(connection); });
    }
}

void TestHttpServer::serve(int connection) {
    // Read the head, then as much body as Content-Length announces.
    std::string data;
    size_t headEnd = std::string::npos;
    size_t bodyLength = 0;
    RecordedRequest request;
    char buffer[8192];
    while (!stopping_) {
        if (headEnd == std::string::npos) {
            headEnd = data.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                size_t lineStart = 0;
                size_t lineEnd = data.find("\r\n");
                const std::string requestLine = data.substr(0, lineEnd);
                const size_t space1 = requestLine.find(' ');
                const size_t space2 = requestLine.find(' ', space1 + 1);
                request.method = requestLine.substr(0, space1);
                // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the path is the 2 characters
                // from index 4.
                request.path = requestLine.substr(space1 + 1, space2 - space1 - 1);
                lineStart = lineEnd + 2;
                while (lineStart < headEnd) {
                    lineEnd = data.find("\r\n", lineStart);
                    const std::string line = data.substr(lineStart, lineEnd - lineStart);
                    const size_t colon = line.find(':');
                    if (colon != std::string::npos)
                        request.headers[lower(line.substr(0, colon))] = trim(line.substr(colon + 1));
                    // After the last header this lands on headEnd + 2, which ends the loop.
                    lineStart = lineEnd + 2;
                }
                const auto length = request.headers.find("content-length");
                if (length != request.headers.end()) bodyLength = std::strtoul(length->second.c_str(), nullptr, 10);
            }
        }
        // A head ending at offset 50 with a 10-byte body needs 64 bytes, 4 of them for the blank
        // line's separator.
        if (headEnd != std::string::npos && data.size() >= headEnd + 4 + bodyLength) break;
        pollfd waiting{connection, POLLIN, 0};
        if (::poll(&waiting, 1, 20) <= 0) continue;
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) {
            ::close(connection);
            return;
        }
        data.append(buffer, static_cast<size_t>(n));
    }
    if (stopping_) {
        ::close(connection);
        return;
    }
    request.body = data.substr(headEnd + 4, bodyLength);

    CannedResponse response;
    response.status = 404;
    response.body = "not found";
    {
        std::unique_lock<std::mutex> lock(mutex_);
        const auto canned = responses_.find(request.path);
        if (canned != responses_.end()) response = canned->second;
        // Recorded before the delay, so waitForRequests() can return while the answer is still
        // held back.
        requests_.push_back(request);
        changed_.notify_all();
        // Waiting releases the mutex, so other requests go on; their notifications only make this
        // wait recheck the stop flag.
        if (response.delayMs > 0)
            changed_.wait_for(lock, std::chrono::milliseconds(response.delayMs), [this] { return stopping_.load(); });
    }
    if (!stopping_) {
        std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + reasonPhrase(response.status) + "\r\n";
        head += "Content-Length: " + std::to_string(response.body.size()) + "\r\nConnection: close\r\n";
        for (const auto& h : response.headers) head += h + "\r\n";
        sendAll(connection, head + "\r\n" + response.body);
    }
    ::close(connection);
}

}  // namespace testsupport
