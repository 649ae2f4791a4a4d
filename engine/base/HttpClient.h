// HTTP GET and POST on worker threads (libcurl, a small pool); each answer reaches its callback on the
// main thread through runOnMainThread. A response succeeded when the transfer completed and the HTTP
// status is 2xx. shutdown() aborts transfers in flight and joins the workers; no callback runs after it.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class HttpRequest {
public:
    enum class Type { Get, Post };
    Type type = Type::Get;
    std::string url;                   // http or https only; redirects are followed (up to 5)
    std::vector<std::string> headers;  // "Name: value"
    std::string body;                  // sent as it is with a POST
    long connectTimeoutMs = 10000;
    long timeoutMs = 60000;            // the whole transfer; 0 for no limit
    size_t maxBodyBytes = 64u << 20;   // a longer answer fails rather than filling memory
    std::string tag;                   // for the caller; copied into the response
};

class HttpResponse {
public:
    bool succeeded = false;   // transfer completed and status 2xx
    long responseCode = 0;    // the HTTP status; 0 when no answer arrived
    std::vector<uint8_t> body;
    std::string errorText;    // why it did not succeed; empty on success
    HttpRequest request;

    std::string bodyText() const { return std::string(body.begin(), body.end()); }
};

class HttpClient;
using HttpCallback = std::function<void(HttpClient* client, HttpResponse* response)>;

class HttpClient {
public:
    // The game's client. Separate clients may be made (tests); each has its own workers.
    static HttpClient& getInstance();
    HttpClient();
    ~HttpClient();  // shuts down
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Returns at once. After shutdown the request is dropped (logged) and no callback runs.
    void send(HttpRequest request, HttpCallback callback);
    void shutdown();
    bool isShutDown() const;

private:
    struct Job {
        HttpRequest request;
        HttpCallback callback;
    };
    static constexpr size_t kMaxWorkers = 4;

    void workerLoop();
    HttpResponse perform(const HttpRequest& request);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    std::vector<std::thread> workers_;
    size_t idleWorkers_ = 0;
    bool stopping_ = false;
    std::atomic<bool> abort_{false};
    // Read by answers already queued for the main thread: false once the client is shut down.
    std::shared_ptr<std::atomic<bool>> open_ = std::make_shared<std::atomic<bool>>(true);
};

}  // namespace engine
