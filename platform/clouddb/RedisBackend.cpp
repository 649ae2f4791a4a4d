/*
 * Turns tree operations into pipelines of Redis commands and turns the replies back into Values.
 * An operation checks its path, builds its commands and passes them to submit with a function that
 * decodes the replies; one worker thread takes the jobs in order, sends them over link_ and posts
 * the answer to the main thread. mutex_ guards the job queue and the two stop flags, while the
 * connection and its retry state belong to the worker, apart from the wake call in shutdown. Error
 * replies do not fail an exchange, so the decoding functions look for them before using any data.
 */
#include "platform/clouddb/RedisBackend.h"

#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <utility>

#include "engine/base/Log.h"
#include "platform/clouddb/CloudDatabase.h"
#include "platform/clouddb/RedisFunctions.h"
#include "platform/clouddb/RedisLayout.h"

namespace platform::clouddb {

namespace {

using namespace layout;

// For the parts users, user_5, pos, x and first 2 this gives "pos/x". When first is past the end
// it gives an empty string, which stands for the record itself.
std::string joinFrom(const std::vector<std::string>& parts, size_t first) {
    std::string out;
    for (size_t i = first; i < parts.size(); ++i) out += (out.empty() ? "" : "/") + parts[i];
    return out;
}

// Queries on other children are refused, because only the names in this list have index sets to
// read. addClearCommands passes the same list to the server, so a clear covers those indexes too.
bool isIndexed(const std::string& child) {
    for (const char* c : RedisBackend::kIndexedChildren)
        if (child == c) return true;
    return false;
}

// A damaged stored value reads as missing, with a log line naming its record and field (never the
// value: it may be private).
Value untypedField(const std::string& text, const std::string& record, const std::string& field) {
    Value v;
    if (!untyped(text, v)) {
        engine::log("clouddb: record %s holds a damaged value in %s; read as missing", record.c_str(),
                    field.empty() ? "its value" : field.c_str());
    }
    return v;
}

// The (field path, typed value) pairs that set `path` of a record to `v`: the subtree is
// removed first, then every leaf is written.
using FieldOps = std::vector<std::pair<std::string, std::string>>;
// Flattens nested maps into slash-joined field paths: {pos: {x: 1}} under an empty path becomes
// one pair for "pos/x". A value without typed text, and a map without children, adds no pair.
void addLeaves(const std::string& path, const Value& v, FieldOps& ops) {
    if (v.isMap()) {
        for (const auto& [k, c] : v.mapValue()) addLeaves(path.empty() ? k : path + "/" + k, c, ops);
    } else if (const std::string t = typed(v); !t.empty()) {
        ops.emplace_back(path, t);
    }
}
void addSet(const std::string& path, const Value& v, FieldOps& ops) {
    // The empty text marks a removal. Setting "pos" to {x: 1, y: 2} gives pairs for "pos" (empty),
    // "pos/x" and "pos/y", in that order; a value without leaves gives the removal alone and so
    // deletes the path.
    ops.emplace_back(path, "");
    addLeaves(path, v, ops);
}

Value recordFromFields(const std::string& key, const RedisReply& fields) {
    Value record;
    // Fields and values alternate in the reply, and the bound i + 1 leaves out a last field that
    // has no value.
    for (size_t i = 0; i + 1 < fields.elements.size(); i += 2) {
        const std::string& field = fields.elements[i].str;
        Value v = untypedField(fields.elements[i + 1].str, key, field);
        // An empty field name means the record is a single value, not a map; addSet writes it that
        // way when its path is empty.
        if (field.empty()) record = std::move(v);
        else record.setChild(field, std::move(v));
    }
    return record;
}

// Records answered as key, fields, key, fields... into `into`.
void addRecords(const RedisReply& reply, Value::Map& into) {
    for (size_t i = 0; i + 1 < reply.elements.size(); i += 2) {
        Value record = recordFromFields(reply.elements[i].str, reply.elements[i + 1]);
        // A record that decodes to nothing is left out, so callers do not see a key with a null
        // value.
        if (!record.isNull()) into[reply.elements[i].str] = std::move(record);
    }
}

// ---- Commands --------------------------------------------------------------------------------

void appendOps(RedisCommand& cmd, const FieldOps& ops) {
    for (const auto& [path, value] : ops) {
        cmd.push_back(path);
        cmd.push_back(value);
    }
}

void addClearCommands(const std::string& c, std::vector<RedisCommand>& out) {
    for (int b = 0; b < RedisBackend::kBuckets; ++b) {
        // The "1" tells FCALL that one key follows, the member set; the prefixes, the count and
        // the child names after it are plain arguments. The count has to match the number of names
        // appended below.
        RedisCommand cmd = {"FCALL", "ludocloud_clear", "1", memberSet(c, b), recordPrefix(c, b), indexPrefix(c, b),
                            std::to_string(std::size(RedisBackend::kIndexedChildren))};
        for (const char* child : RedisBackend::kIndexedChildren) cmd.emplace_back(child);
        out.push_back(std::move(cmd));
    }
}

// The result points into replies, so it is valid only while that vector is unchanged.
const RedisReply* firstError(const std::vector<RedisReply>& replies) {
    for (const RedisReply& r : replies)
        if (r.isError()) return &r;
    return nullptr;
}

int64_t nowMs() {
    // The steady clock keeps the retry pause right when the wall clock is set forward or back.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Answers `done` with a refusal on a later frame, as every answer comes.
template <typename T>
void refuse(const Done<T>& done, const std::string& why) {
    postToMainThread([done, why]() { done(Error::OperationFailed, why, T{}); });
}

}  // namespace

// Maps a record key to 0..kBuckets - 1, and read uses it to find the record's hash. A different
// hash or bucket count would look for stored records in the wrong bucket. The bytes are taken as
// unsigned, so text outside ASCII hashes alike on every platform. Example: "a" hashes to
// 0xE40C292C, whose remainder by 16 is 12.
int RedisBackend::bucketOf(const std::string& recordKey) {
    uint32_t h = 2166136261u;  // FNV-1a
    for (const unsigned char c : recordKey) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h % kBuckets);
}

RedisBackend::RedisBackend(const std::string& url) {
    std::string why;
    if (!RedisAddress::parse(url, address_, why)) {
        addressProblem_ = "the cloud database address is not a Redis address (" + why + ")";
        // No worker is started for an unreadable address; submit sees addressProblem_ and answers
        // by itself.
        return;
    }
    worker_ = std::thread([this] { run(); });
}

RedisBackend::~RedisBackend() { shutdown(); }

void RedisBackend::shutdown() {
    // Covers a second call, such as the destructor after an explicit shutdown, and a backend whose
    // worker was not started.
    if (!worker_.joinable()) return;
    std::unique_lock<std::mutex> lock(mutex_);
    stopping_ = true;
    // Waiting jobs are dropped and their answers are not called.
    jobs_.clear();
    wakeUp_.notify_all();
    // The worker may be connecting, or blocked on an answer that may never come: its connection is
    // broken until it has noticed (a connection opened after one break gets the next).
    while (!workerDone_) {
        // The worker needs the mutex to leave run and set workerDone_, so it is not held while the
        // connection is being broken.
        lock.unlock();
        link_.wake();
        lock.lock();
        finished_.wait_for(lock, std::chrono::milliseconds(10), [this] { return workerDone_; });
    }
    lock.unlock();
    worker_.join();
}

std::string RedisBackend::describe() const {
    return addressProblem_.empty() ? "on the Redis server " + address_.text() : "unusable: " + addressProblem_;
}

void RedisBackend::submit(std::vector<RedisCommand> commands, Answer answer) {
    if (!addressProblem_.empty()) {
        // Copied, because the posted function may run after this object is gone.
        const std::string problem = addressProblem_;
        postToMainThread([answer, problem]() {
            std::vector<RedisReply> none;
            answer(Error::OperationFailed, problem, none);
        });
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back({std::move(commands), std::move(answer)});
    }
    wakeUp_.notify_one();
}

void RedisBackend::run() {
    // A write to a server that has gone must fail, not end the process.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    // The mask applies to this thread alone; other threads keep their own handling of SIGPIPE.
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wakeUp_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Tested before the queue is touched, since shutdown wakes the worker with an empty
            // queue.
            if (stopping_) break;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        std::vector<RedisReply> replies;
        std::string error;
        // Runs without the mutex, so submit on another thread does not wait for the network.
        const Error e = exchange(job.commands, replies, error) ? Error::None : Error::Disconnected;
        // Once the game is leaving nothing answers: the main thread's queue may be gone.
        std::lock_guard<std::mutex> lock(mutex_);
        // shutdown sets stopping_ under the same mutex, so once it has done so no further answer
        // is posted. Leaving the loop also releases this lock, which is taken again below.
        if (stopping_) break;
        postToMainThread([answer = std::move(job.answer), e, error, replies = std::move(replies)]() mutable {
            answer(e, error, replies);
        });
    }
    link_.close();
    std::lock_guard<std::mutex> lock(mutex_);
    workerDone_ = true;
    finished_.notify_all();
}

// Opens the link and makes sure the server has functions at least as new as this program's. They
// are loaded when the version call fails or answers a lower number; a newer library is left in
// place, so an older client does not replace it.
bool RedisBackend::connect(std::string& error) {
    if (!link_.open(address_, kConnectTimeoutMs, error)) return false;
    link_.setTimeout(kCommandTimeoutMs);
    RedisReply version;
    if (!link_.command({"FCALL", "ludocloud_version", "0"}, version, error)) return false;
    if (version.isError() || version.integer < kRedisLibraryVersion) {
        RedisReply loaded;
        if (!link_.command({"FUNCTION", "LOAD", "REPLACE", kRedisLibrarySource}, loaded, error)) return false;
        if (loaded.isError()) {
            error = "the server functions could not be loaded: " + loaded.str;
            // Left open, the link would look ready to exchange, and the next job would skip the
            // version check and the load.
            link_.close();
            return false;
        }
    }
    return true;
}

// True means that replies arrived, even if some of them are errors; false means that the job got
// no usable answer and error says why.
bool RedisBackend::exchange(const std::vector<RedisCommand>& commands, std::vector<RedisReply>& replies,
                            std::string& error) {
    if (!link_.isOpen()) {
        // When a connect fails at 5000 ms, jobs until 6000 ms fail at once with the saved reason,
        // and the first one after that tries again. The pause counts from the end of the failed
        // attempt, so time spent waiting for the timeout is not part of it.
        if (nowMs() < retryAfterMs_) {
            error = "the server was unreachable a moment ago: " + lastConnectError_;
            return false;
        }
        if (!connect(error)) {
            retryAfterMs_ = nowMs() + kRetryPauseMs;
            lastConnectError_ = error;
            return false;
        }
    }
    if (!link_.pipeline(commands, replies, error)) return false;
    // A server that lost its functions (flushed, or restarted without its files) gets them again.
    const RedisReply* failed = firstError(replies);
    if (failed && failed->str.find("Function not found") != std::string::npos) {
        // Closing and connecting again runs the version check, which reloads the library. The
        // whole pipeline is then sent a second time; plain HDEL and HSET commands that already
        // took effect leave the same state when repeated.
        link_.close();
        if (!connect(error)) return false;
        return link_.pipeline(commands, replies, error);
    }
    return true;
}

// ---- Operations ------------------------------------------------------------------------------

void RedisBackend::read(const ReadSpec& spec, Done<Value> done) {
    const auto parts = splitPath(spec.path);
    if (parts.empty()) return refuse(done, "the root is not read whole on a Redis server");
    const std::string& c = parts[0];
    std::vector<RedisCommand> commands;
    if (!spec.orderChild.empty() && spec.hasEqual) {
        if (parts.size() != 1) return refuse(done, "queries run on a top-level collection only");
        if (!isIndexed(spec.orderChild)) return refuse(done, "\"" + spec.orderChild + "\" is not an indexed child");
        const std::string wanted = typed(spec.equalValue);
        // A map has no typed text to look up in an index, so it cannot be the value compared with.
        if (wanted.empty()) return refuse(done, "a query compares with a single value");
        for (int b = 0; b < kBuckets; ++b) {
            commands.push_back(recordsCommand(indexSet(c, b, spec.orderChild, wanted), recordPrefix(c, b)));
        }
        return submit(std::move(commands), [done](Error e, const std::string& message, std::vector<RedisReply>& replies) {
            if (e != Error::None) return done(e, message, Value());
            if (const RedisReply* failed = firstError(replies)) return done(Error::OperationFailed, failed->str, Value());
            Value::Map matches;
            for (const RedisReply& r : replies) addRecords(r, matches);
            done(Error::None, "", matches.empty() ? Value() : Value(std::move(matches)));
        });
    }
    if (parts.size() == 1) {
        // This command goes first because the answer below reads the single value from replies[0]
        // and the records from index 1 on, 17 replies in all.
        commands.push_back({"HGET", kRootKey, c});
        for (int b = 0; b < kBuckets; ++b) commands.push_back(recordsCommand(memberSet(c, b), recordPrefix(c, b)));
        return submit(std::move(commands), [done, c](Error e, const std::string& message, std::vector<RedisReply>& replies) {
            if (e != Error::None) return done(e, message, Value());
            if (const RedisReply* failed = firstError(replies)) return done(Error::OperationFailed, failed->str, Value());
            // A single value in the top-level hash takes precedence over any records of the same
            // name.
            if (!replies[0].isNil()) return done(Error::None, "", untypedField(replies[0].str, c, ""));
            Value::Map records;
            for (size_t i = 1; i < replies.size(); ++i) addRecords(replies[i], records);
            done(Error::None, "", records.empty() ? Value() : Value(std::move(records)));
        });
    }
    const std::string rest = joinFrom(parts, 2);
    commands.push_back({"HGETALL", recordPrefix(c, bucketOf(parts[1])) + parts[1]});
    submit(std::move(commands), [done, rest, key = parts[1]](Error e, const std::string& message,
                                                             std::vector<RedisReply>& replies) {
        if (e != Error::None) return done(e, message, Value());
        if (const RedisReply* failed = firstError(replies)) return done(Error::OperationFailed, failed->str, Value());
        // The whole record is fetched and the wanted part is cut out here, so reading one field
        // costs as much as reading its record.
        done(Error::None, "", recordFromFields(key, replies[0]).child(rest));
    });
}

// Nothing is sent until the loop has accepted every path, so one bad path refuses the whole list.
// After that the commands run one by one and not as a transaction: an error answer does not mean
// that the others had no effect.
void RedisBackend::write(const std::vector<PathValue>& values, Done<bool> done) {
    std::vector<RedisCommand> commands;
    std::string lastRecord;  // "collection/record" of the last command, which later values join
    for (const PathValue& pv : values) {
        const auto parts = splitPath(pv.path);
        if (parts.empty()) return refuse(done, "the root is not written whole on a Redis server");
        const std::string& c = parts[0];
        if (parts.size() == 1) {
            // A whole top-level entry: a single value in the top-level hash, or a collection.
            const std::string t = typed(pv.value);
            // A map has no typed text, so the single value is removed and the records written
            // below take its place.
            if (t.empty()) commands.push_back({"HDEL", kRootKey, c});
            else commands.push_back({"HSET", kRootKey, c, t});
            // The old records go before the new ones are written; clearing afterwards would delete
            // what was just stored.
            addClearCommands(c, commands);
            for (const auto& [r, record] : pv.value.mapValue()) {
                FieldOps ops;
                addSet("", record, ops);
                commands.push_back(setCommand(c, r, "set"));
                appendOps(commands.back(), ops);
            }
            // The last command may now be a clear or belong to another record, so the next value
            // has to start a command of its own.
            lastRecord.clear();
            continue;
        }
        FieldOps ops;
        addSet(joinFrom(parts, 2), pv.value, ops);
        const std::string record = c + "/" + parts[1];
        // Neighbouring values of one record share a command: users/u1/a then users/u1/b gives one
        // "set" carrying both. Only the latest record is remembered, so u1, u2, u1 gives three
        // commands and keeps the list's order.
        if (record != lastRecord) {
            commands.push_back({"HDEL", kRootKey, c});  // a collection replaces a single value
            commands.push_back(setCommand(c, parts[1], "set"));
            lastRecord = record;
        }
        // The last command is the record's "set" here, since it is pushed after the HDEL.
        appendOps(commands.back(), ops);
    }
    submit(std::move(commands), [done](Error e, const std::string& message, std::vector<RedisReply>& replies) {
        if (e != Error::None) return done(e, message, false);
        if (const RedisReply* failed = firstError(replies)) return done(Error::OperationFailed, failed->str, false);
        done(Error::None, "", true);
    });
}

void RedisBackend::create(const std::string& path, const Value& value, Done<bool> done) {
    const auto parts = splitPath(path);
    if (parts.size() != 2) return refuse(done, "only a record of a top-level collection is created on a Redis server");
    FieldOps ops;
    addSet("", value, ops);
    std::vector<RedisCommand> commands = {{"HDEL", kRootKey, parts[0]}, setCommand(parts[0], parts[1], "create")};
    appendOps(commands.back(), ops);
    submit(std::move(commands), [done, path](Error e, const std::string& message, std::vector<RedisReply>& replies) {
        if (e != Error::None) return done(e, message, false);
        if (const RedisReply* failed = firstError(replies)) {
            // Position 0 makes this a starts-with test: an error that mentions EXISTS further on
            // is still an ordinary failure.
            if (failed->str.rfind("EXISTS", 0) == 0) return done(Error::AlreadyExists, "\"" + path + "\" exists", false);
            return done(Error::OperationFailed, failed->str, false);
        }
        done(Error::None, "", true);
    });
}

void RedisBackend::countChildren(const std::string& path, Done<int64_t> done) {
    const auto parts = splitPath(path);
    if (parts.empty()) return refuse(done, "the root is not counted on a Redis server");
    if (parts.size() > 1) {
        // Inside one record: its fields are few.
        read({path, "", false, Value()}, [done](Error e, const std::string& message, Value v) {
            done(e, message, static_cast<int64_t>(v.mapValue().size()));
        });
        return;
    }
    std::vector<RedisCommand> commands;
    // SCARD answers 0 for a set that does not exist, so empty buckets and unknown collections need
    // no special case.
    for (int b = 0; b < kBuckets; ++b) commands.push_back({"SCARD", memberSet(parts[0], b)});
    submit(std::move(commands), [done](Error e, const std::string& message, std::vector<RedisReply>& replies) {
        if (e != Error::None) return done(e, message, 0);
        if (const RedisReply* failed = firstError(replies)) return done(Error::OperationFailed, failed->str, 0);
        int64_t n = 0;
        for (const RedisReply& r : replies) n += r.integer;
        done(Error::None, "", n);
    });
}

// The number is chosen by a server function, which Redis runs as one uninterrupted step, so
// clients asking at the same time are served one after another.
void RedisBackend::takeNextNumber(const std::string& path, int64_t atLeast, Done<int64_t> done) {
    const auto parts = splitPath(path);
    if (parts.size() != 1) return refuse(done, "a counter lives at the top level on a Redis server");
    submit({{"FCALL", "ludocloud_next", "1", kRootKey, parts[0], std::to_string(atLeast)}},
           [done](Error e, const std::string& message, std::vector<RedisReply>& replies) {
               if (e != Error::None) return done(e, message, 0);
               if (replies[0].isError()) return done(Error::OperationFailed, replies[0].str, 0);
               // The reply carries the number as decimal text, hence the parse in place of reading
               // r.integer as countChildren does.
               done(Error::None, "", static_cast<int64_t>(std::strtoll(replies[0].str.c_str(), nullptr, 10)));
           });
}

// The update is not called at all; the caller only gets the refusal, on a later frame.
void RedisBackend::transaction(const std::string&, std::function<TransactionResult(Value&)>, Done<Value> done) {
    refuse(done, "transactions are not offered on a Redis server");
}

}  // namespace platform::clouddb
