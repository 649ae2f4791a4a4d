// A tiny HTTP/1.1 server on 127.0.0.1 for tests: canned answers by path (404 for the rest), an optional
// delay before answering, and a record of every request. One connection per request; stop() (or the
// destructor) cuts short any delay and joins every thread.
#pragma once
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

struct CannedResponse {
    int status = 200;
    std::string body;
    std::vector<std::string> headers;  // extra "Name: value" lines
    int delayMs = 0;                   // wait this long before answering
};

inline CannedResponse reply(int status, std::string body, int delayMs = 0) {
    CannedResponse response;
    response.status = status;
    response.body = std::move(body);
    response.delayMs = delayMs;
    return response;
}

struct RecordedRequest {
    std::string method;
    std::string path;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

class TestHttpServer {
public:
    TestHttpServer();
    ~TestHttpServer();

    int port() const { return port_; }
    std::string url(const std::string& path) const;

    void respond(const std::string& path, CannedResponse response);
    std::vector<RecordedRequest> requests() const;
    // Waits until `count` requests have been read in full; false on timeout.
    bool waitForRequests(size_t count, int timeoutMs) const;
    void stop();

private:
    void acceptLoop();
    void serve(int connection);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptThread_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::map<std::string, CannedResponse> responses_;
    std::vector<RecordedRequest> requests_;
    std::vector<std::thread> connections_;
};

}  // namespace testsupport
