#include "engine/base/HttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/support/TestHttpServer.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs the main-thread queue as the frame loop would, until `done` or the time is up.
bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    // A steady clock keeps the limit right even if the system time is changed during the run.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < deadline) {
        // Draining comes before the check because the callbacks run inside it, and they are what
        // usually makes `done` true.
        engine::drainMainThreadQueue();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// Shared by the test and the callback, so a callback that runs late still writes to live memory.
// Callbacks run on the thread that drains the queue, which here is the test's own, so the fields
// need no lock.
struct Answer {
    bool arrived = false;
    std::thread::id thread;
    engine::HttpResponse response;
};

// Each test has its own server and client; the client is shut down before the server goes.
class HttpClientTest : public ::testing::Test {
protected:
    // The queue belongs to the whole process. Tasks left by an earlier test would upset the exact
    // counts of pending tasks checked below.
    void SetUp() override { engine::drainMainThreadQueue(); }
    void TearDown() override {
        // Shutdown comes first so that the client has stopped before the queue is emptied; the
        // other way round, a late answer could still be queued for the next test.
        client_->shutdown();
        engine::drainMainThreadQueue();
    }

    std::shared_ptr<Answer> send(engine::HttpRequest request) {
        auto answer = std::make_shared<Answer>();
        client_->send(std::move(request), [answer](engine::HttpClient*, engine::HttpResponse* response) {
            answer->arrived = true;
            answer->thread = std::this_thread::get_id();
            // The response is copied, so the test can read it after the callback has returned
            // without relying on how long the pointer stays valid.
            answer->response = *response;
        });
        return answer;
    }
    std::shared_ptr<Answer> get(const std::string& path) {
        engine::HttpRequest request;
        request.url = server_.url(path);
        return send(request);
    }
    engine::HttpResponse await(const std::shared_ptr<Answer>& answer) {
        // EXPECT is used because ASSERT cannot return from a function with a result. After a
        // timeout the caller gets a default response and its own checks run on that.
        EXPECT_TRUE(pumpUntil([&] { return answer->arrived; })) << "no answer";
        return answer->response;
    }

    // Declared before client_ and therefore destroyed after it: members go in reverse order.
    testsupport::TestHttpServer server_;
    std::unique_ptr<engine::HttpClient> client_ = std::make_unique<engine::HttpClient>();
};

TEST_F(HttpClientTest, AGetBringsBackTheBodyOnTheMainThread) {
    // The body holds a zero byte, so its length of 6 is given; a client that treated bodies as C
    // strings would return only 4 bytes.
    server_.respond("/picture.png", testsupport::reply(200, std::string("\x89PNG\0\xff", 6)));
    const auto answer = get("/picture.png");
    const engine::HttpResponse response = await(answer);
    EXPECT_TRUE(response.succeeded);
    EXPECT_EQ(response.responseCode, 200);
    EXPECT_EQ(response.bodyText(), std::string("\x89PNG\0\xff", 6));
    EXPECT_TRUE(response.errorText.empty());
    // The queue is drained inside await, on this thread, so a callback run directly on the worker
    // would show a different id.
    EXPECT_EQ(answer->thread, std::this_thread::get_id());
    ASSERT_EQ(server_.requests().size(), 1u);
    EXPECT_EQ(server_.requests()[0].method, "GET");
}

TEST_F(HttpClientTest, APostSendsItsBodyAndHeadersAsGiven) {
    server_.respond("/advertisement/ads/list", testsupport::reply(200, R"({"ads": {}})"));
    engine::HttpRequest request;
    request.type = engine::HttpRequest::Type::Post;
    request.url = server_.url("/advertisement/ads/list");
    request.body = "platform=Android&package_name=com.zxgame.ludo";
    request.headers = {"X-Game: ludo"};
    request.tag = "ads";
    const engine::HttpResponse response = await(send(request));
    EXPECT_TRUE(response.succeeded);
    EXPECT_EQ(response.bodyText(), R"({"ads": {}})");
    // The response carries its request with it, so a callback can tell by the tag which request
    // was answered.
    EXPECT_EQ(response.request.tag, "ads");
    ASSERT_EQ(server_.requests().size(), 1u);
    const testsupport::RecordedRequest seen = server_.requests()[0];
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.path, "/advertisement/ads/list");
    EXPECT_EQ(seen.body, "platform=Android&package_name=com.zxgame.ludo");
    // The header was sent as X-Game; the recording server keeps names in lower case.
    EXPECT_EQ(seen.headers.at("x-game"), "ludo");
}

TEST_F(HttpClientTest, OnlyA2xxAnswerCountsAsSuccess) {
    server_.respond("/empty", testsupport::reply(200, ""));
    server_.respond("/gone", testsupport::reply(204, ""));
    server_.respond("/broken", testsupport::reply(500, "oops"));
    engine::LogCapture logs;
    // All four are sent before the first await. Waiting for one may deliver others too, and their
    // await then returns at its first check.
    const auto empty = get("/empty");
    const auto noContent = get("/gone");
    const auto missing = get("/nowhere");  // the server answers 404
    const auto broken = get("/broken");

    const engine::HttpResponse emptyResponse = await(empty);
    EXPECT_TRUE(emptyResponse.succeeded);
    EXPECT_TRUE(emptyResponse.body.empty());
    EXPECT_TRUE(await(noContent).succeeded);

    const engine::HttpResponse notFound = await(missing);
    EXPECT_FALSE(notFound.succeeded);
    EXPECT_EQ(notFound.responseCode, 404);
    EXPECT_EQ(notFound.bodyText(), "not found");  // the body of a failure is still there to read
    EXPECT_EQ(notFound.errorText, "HTTP status 404");
    const engine::HttpResponse serverError = await(broken);
    EXPECT_FALSE(serverError.succeeded);
    EXPECT_EQ(serverError.responseCode, 500);
    EXPECT_TRUE(logs.contains("/nowhere failed: HTTP status 404"));
}

TEST_F(HttpClientTest, NoServerOrAForbiddenSchemeFailsWithAReason) {
    // The port is read while the server is up; once it has stopped, nothing listens there and the
    // connection is refused.
    const int deadPort = server_.port();
    server_.stop();
    engine::HttpRequest refused;
    refused.url = "http://127.0.0.1:" + std::to_string(deadPort) + "/";
    engine::HttpRequest localFile;
    localFile.url = "file:///etc/hostname";  // a link from outside must not read local files
    engine::HttpRequest empty;
    for (const engine::HttpRequest& request : {refused, localFile, empty}) {
        SCOPED_TRACE(request.url);
        const engine::HttpResponse response = await(send(request));
        EXPECT_FALSE(response.succeeded);
        // No HTTP answer was received in any of the three cases, so the code stays 0 and the
        // reason is found in errorText alone.
        EXPECT_EQ(response.responseCode, 0);
        EXPECT_TRUE(response.body.empty());
        EXPECT_FALSE(response.errorText.empty());
    }
}

TEST_F(HttpClientTest, ASlowServerRunsIntoTheTimeout) {
    server_.respond("/slow", testsupport::reply(200, "late", 5000));
    engine::HttpRequest request;
    request.url = server_.url("/slow");
    request.timeoutMs = 300;
    const engine::HttpResponse response = await(send(request));
    EXPECT_FALSE(response.succeeded);
    EXPECT_NE(response.errorText.find("timed out"), std::string::npos) << response.errorText;
}

TEST_F(HttpClientTest, AnAnswerLargerThanAllowedFails) {
    server_.respond("/big", testsupport::reply(200, std::string(10000, 'x')));
    engine::HttpRequest request;
    request.url = server_.url("/big");
    // The server sends 10000 bytes with status 200, so it is this limit and not the status that
    // makes the request fail.
    request.maxBodyBytes = 1000;
    const engine::HttpResponse response = await(send(request));
    EXPECT_FALSE(response.succeeded);
    EXPECT_EQ(response.errorText, "answer larger than 1000 bytes");
}

TEST_F(HttpClientTest, TheAnswerWaitsForTheMainThreadQueue) {
    server_.respond("/config", testsupport::reply(200, "{}"));
    const auto answer = get("/config");
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    // Polls the count instead of using pumpUntil, which would drain the queue and deliver the
    // answer this test wants to see waiting.
    while (engine::pendingMainThreadTasks() == 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(engine::pendingMainThreadTasks(), 1u);
    EXPECT_FALSE(answer->arrived);  // finished on the worker, not yet delivered
    EXPECT_EQ(engine::drainMainThreadQueue(), 1u);
    EXPECT_TRUE(answer->arrived);
}

TEST_F(HttpClientTest, ManyRequestsAtOnceAllComeBack) {
    // A friend list downloads every friend's picture at once.
    for (int i = 0; i < 12; ++i)
        server_.respond("/friend" + std::to_string(i), testsupport::reply(200, "photo" + std::to_string(i)));
    std::vector<std::shared_ptr<Answer>> answers;
    for (int i = 0; i < 12; ++i) answers.push_back(get("/friend" + std::to_string(i)));
    // The bodies differ by number, so an answer handed to the wrong request is noticed even though
    // all of them arrive.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(await(answers[i]).bodyText(), "photo" + std::to_string(i));
}

TEST_F(HttpClientTest, ShutdownAbortsATransferInFlightAndNoCallbackRunsAfterIt) {
    // The slow answer never comes while the test runs (stop() ends the wait): a shutdown that
    // waited for its transfer would not return.
    server_.respond("/slow", testsupport::reply(200, "late", 600000));
    server_.respond("/fast", testsupport::reply(200, "quick"));
    const auto slow = get("/slow");
    const auto fast = get("/fast");
    ASSERT_TRUE(server_.waitForRequests(2, 10000));
    // Let the quick answer reach the main-thread queue, undelivered.
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (engine::pendingMainThreadTasks() == 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));

    auto shutdown = std::async(std::launch::async, [this] { client_->shutdown(); });
    const bool returned = shutdown.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    server_.stop();  // lets a shutdown that waited for the answer end, for the failure's report
    shutdown.wait();
    EXPECT_TRUE(returned) << "shutdown waited for the transfer in flight";
    EXPECT_TRUE(client_->isShutDown());
    engine::drainMainThreadQueue();
    EXPECT_FALSE(slow->arrived);
    EXPECT_FALSE(fast->arrived);

    engine::LogCapture logs;
    const auto late = get("/fast");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    engine::drainMainThreadQueue();
    EXPECT_FALSE(late->arrived);
    EXPECT_TRUE(logs.contains("shut down"));
}

TEST(HttpClientLifetime, DestroyingAClientWithARequestInFlightIsSafe) {
    testsupport::TestHttpServer server;
    server.respond("/slow", testsupport::reply(200, "late", 10000));
    // Lives outside the client's scope, so a callback that did run late would set a valid variable
    // and fail the test cleanly.
    bool called = false;
    {
        engine::HttpClient client;
        engine::HttpRequest request;
        request.url = server.url("/slow");
        client.send(request, [&called](engine::HttpClient*, engine::HttpResponse*) { called = true; });
        ASSERT_TRUE(server.waitForRequests(1, 10000));
    }  // the program ends here, as far as this client knows
    // Anything the client left in the queue runs now, after its destruction, and must neither
    // reach the callback nor touch the client.
    engine::drainMainThreadQueue();
    EXPECT_FALSE(called);
}

}  // namespace
