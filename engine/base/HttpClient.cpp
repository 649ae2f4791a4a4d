/*
 * Runs blocking libcurl transfers on worker threads and posts finished answers to the main-thread
 * queue. send() stores a job, workerLoop() takes jobs in order, and perform() turns one request
 * into one response. mutex_ guards the queue, the thread list, the idle count and stopping_.
 * abort_ and open_ are atomics because a running transfer and an already queued answer read them
 * without that lock. shutdown() sets all three flags before it joins the workers.
 */
#include "HttpClient.h"

#include <curl/curl.h>

#include "Log.h"
#include "MainThread.h"

namespace engine {
namespace {

// Shared by perform() and the two libcurl callbacks. It can live on perform()'s stack because
// curl_easy_perform() returns only when the transfer is over.
struct Transfer {
    std::vector<uint8_t>* body;
    size_t maxBodyBytes;
    bool tooLarge = false;
    const std::atomic<bool>* abort;
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // Checked before the insert, so the body never passes the limit. With a limit of 10 and 8
    // bytes stored, 2 more fit, while 3 more stop the transfer and leave the 8 bytes in the
    // response.
    if (transfer->body->size() + bytes > transfer->maxBodyBytes) {
        transfer->tooLarge = true;
        return 0;  // makes libcurl stop with a write error
    }
    transfer->body->insert(transfer->body->end(), data, data + bytes);
    return bytes;
}

// libcurl calls this often during a transfer (at least about once a second); non-zero aborts it.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->abort->load() ? 1 : 0;
}

const char* methodName(HttpRequest::Type type) { return type == HttpRequest::Type::Post ? "POST" : "GET"; }

}  // namespace

HttpClient& HttpClient::getInstance() {
    static HttpClient instance;
    return instance;
}

HttpClient::HttpClient() {
    // Shared by all clients, so libcurl's global setup runs once per process however many clients
    // are made.
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    // Make sure the main-thread queue exists before this client: statics die in reverse order, and
    // the workers must be able to post into it until our destructor has joined them.
    pendingMainThreadTasks();
}

HttpClient::~HttpClient() { shutdown(); }

bool HttpClient::isShutDown() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return stopping_;
}

void HttpClient::send(HttpRequest request, HttpCallback callback) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) {
        log("HTTP client is shut down; %s %s dropped", methodName(request.type), request.url.c_str());
        return;
    }
    queue_.push_back({std::move(request), std::move(callback)});
    // A thread is added only when none is waiting for work. With four threads busy, the job stays
    // in queue_ until one of them loops back.
    if (idleWorkers_ == 0 && workers_.size() < kMaxWorkers) workers_.emplace_back([this] { workerLoop(); });
    wake_.notify_one();
}

void HttpClient::shutdown() {
    // The threads are moved out under the lock and joined without it: a waiting worker needs
    // mutex_ to wake up and leave, so joining with it held would deadlock. A later call finds no
    // threads to join, so the destructor may follow an explicit shutdown().
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        queue_.clear();
        workers.swap(workers_);
    }
    // open_ silences answers still waiting in the main-thread queue; abort_ ends running transfers
    // at their next progress call, so join() need not wait out their timeouts.
    open_->store(false);
    abort_.store(true);
    wake_.notify_all();
    for (auto& worker : workers) worker.join();
}

void HttpClient::workerLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            ++idleWorkers_;
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            --idleWorkers_;
            // Tested before the queue is touched: shutdown() empties the queue, so front() would
            // have nothing to return.
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        HttpResponse response = perform(job.request);
        if (abort_.load()) return;  // shut down mid-transfer: nobody is waiting for this answer
        // The task owns a share of the open_ flag, so it can still read the flag after the client
        // is gone, and passes the client pointer on only while the flag is true.
        runOnMainThread([open = open_, client = this, callback = std::move(job.callback),
                         response = std::move(response)]() mutable {
            if (!open->load()) return;
            if (!response.succeeded)
                log("HTTP %s %s failed: %s", methodName(response.request.type), response.request.url.c_str(),
                    response.errorText.c_str());
            if (callback) callback(client, &response);
        });
    }
}

HttpResponse HttpClient::perform(const HttpRequest& request) {
    HttpResponse response;
    response.request = request;
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.errorText = "cannot start a transfer";
        return response;
    }
    // Starts empty so that the end of this function can tell whether libcurl wrote a detailed
    // reason or the general text is needed.
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    Transfer transfer{&response.body, request.maxBodyBytes, false, &abort_};

    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // signals and threads do not mix
    // URLs can come from outside (a picture link in a social answer): never let one read local files.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.timeoutMs);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    // libcurl calls the progress function only when this is 0; without it abort_ would go
    // unnoticed.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);

    curl_slist* headers = nullptr;
    for (const auto& header : request.headers) headers = curl_slist_append(headers, header.c_str());
    if (request.type == HttpRequest::Type::Post) {
        headers = curl_slist_append(headers, "Expect:");  // no 100-continue round trip for big bodies
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // libcurl keeps only a pointer to the body, which the worker's job holds until perform()
        // returns. The explicit size lets the body contain zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    }
    if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    const CURLcode result = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.responseCode);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);

    const bool statusOk = response.responseCode >= 200 && response.responseCode < 300;
    response.succeeded = result == CURLE_OK && statusOk;
    // The size limit is tested first because it also makes result an error. A complete 404 answer
    // has CURLE_OK, so it reports "HTTP status 404" and keeps its body.
    if (transfer.tooLarge)
        response.errorText = "answer larger than " + std::to_string(request.maxBodyBytes) + " bytes";
    else if (result != CURLE_OK)
        response.errorText = errorBuffer[0] ? errorBuffer : curl_easy_strerror(result);
    else if (!statusOk)
        response.errorText = "HTTP status " + std::to_string(response.responseCode);
    return response;
}

}  // namespace engine
