// The tree on a Redis 7 server that several machines share. Top-level values live in one hash;
// each child of a top-level map (a record: "users"/"user_5") is one hash of its fields, kept
// with its collection's member set and indexes in one of 16 buckets, each bucket one hash tag
// ("cloud:{users:7}:..."), so every step touches one tag and a cluster can spread the buckets.
// Queries are answered from the indexes of kIndexedChildren (never a scan); a query on another
// child, a transaction, or a path the layout has no place for is refused.
// Operations run in order on a worker thread; an unreachable server, a timeout or a refused
// command fails the operation (Error::Disconnected or Error::OperationFailed) and the next
// operation tries again.
#pragma once
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/clouddb/Backend.h"
#include "platform/clouddb/RedisLink.h"

namespace platform::clouddb {

class RedisBackend : public Backend {
public:
    static constexpr int kBuckets = 16;
    static constexpr const char* kIndexedChildren[] = {"PlayerDeviceId", "FBUserId"};
    // Deadlines of one connect and of one exchange.
    static constexpr int kConnectTimeoutMs = 1500;
    static constexpr int kCommandTimeoutMs = 3000;
    // After a failed connect, operations fail at once for this long rather than each waiting.
    static constexpr int kRetryPauseMs = 1000;

    explicit RedisBackend(const std::string& url);
    ~RedisBackend() override;
    void shutdown() override;

    std::string describe() const override;
    void read(const ReadSpec& spec, Done<Value> done) override;
    void write(const std::vector<PathValue>& values, Done<bool> done) override;
    void create(const std::string& path, const Value& value, Done<bool> done) override;
    void countChildren(const std::string& path, Done<int64_t> done) override;
    void takeNextNumber(const std::string& path, int64_t atLeast, Done<int64_t> done) override;
    void transaction(const std::string& path, std::function<TransactionResult(Value& current)> update,
                     Done<Value> done) override;

    // The bucket of a record key (the same on every client).
    static int bucketOf(const std::string& recordKey);

private:
    // What the worker hands back: the replies of one pipeline, or why there are none.
    using Answer = std::function<void(Error error, const std::string& message, std::vector<RedisReply>& replies)>;
    struct Job {
        std::vector<RedisCommand> commands;
        Answer answer;
    };
    // Queues one pipeline; `answer` runs on the main thread.
    void submit(std::vector<RedisCommand> commands, Answer answer);
    void run();
    bool connect(std::string& error);
    bool exchange(const std::vector<RedisCommand>& commands, std::vector<RedisReply>& replies, std::string& error);

    RedisAddress address_;
    std::string addressProblem_;  // the URL could not be read: every operation fails
    RedisLink link_;
    std::mutex mutex_;
    std::condition_variable wakeUp_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    bool workerDone_ = false;
    std::condition_variable finished_;
    int64_t retryAfterMs_ = 0;
    std::string lastConnectError_;
    std::thread worker_;
};

}  // namespace platform::clouddb
