// Bounds on the replies read from Redis itself through hiredis. hiredis 0.14 makes room for a
// whole array as soon as its count arrives and buffers a string whole, whatever sizes the server
// announces: the 14 bytes "*1000000000\r\n" alone make it ask for 8 GB. Every hiredis connection
// of ours reads its replies through one of these instead: past a bound the reply is refused
// before anything that large is allocated, and the connection fails with a line that says why.
// One per connection, used from the thread that uses the connection.
#pragma once
#include <cstddef>
#include <string>

struct redisContext;
struct redisReader;
struct redisReadTask;

namespace platform {

struct ReplyLimits {
    size_t maxString = 0;    // one string, status or error line
    size_t maxElements = 0;  // one array
    size_t maxTotal = 0;     // one whole reply, nested arrays and all
};

class ReplyBounds {
public:
    explicit ReplyBounds(ReplyLimits limits) : limits_(limits) {}
    ReplyBounds(const ReplyBounds&) = delete;
    ReplyBounds& operator=(const ReplyBounds&) = delete;

    // The reader's replies go through these bounds from now on; call it on a fresh reader, or on
    // a fresh context's, before its first reply.
    void attach(redisReader* reader);
    void attach(redisContext* context);

    // The next whole reply among the bytes the reader holds: REDIS_OK with it, or with null when
    // more must come; REDIS_ERR when they are malformed or past a bound (errstr says which).
    int next(redisReader* reader, void** reply);
    // The same for a context: an error is also the context's (err, errstr).
    int next(redisContext* context, void** reply);
    // Like hiredis's redisGetReply on a blocking context: sends what was appended, then reads
    // until the next whole reply has come, within the bounds.
    int getReply(redisContext* context, void** reply);

private:
    static void* createString(const redisReadTask* task, char* text, size_t length);
    static void* createArray(const redisReadTask* task, int elements);
    static void* createInteger(const redisReadTask* task, long long value);
    static void* createNil(const redisReadTask* task);
    // Adds to this reply's cost; false (with why_) past maxTotal.
    bool spend(size_t bytes);
    bool refuse(const std::string& why);
    // What waits in the reader for more bytes: never longer than a string may be.
    bool pendingWithinBounds(redisReader* reader);

    ReplyLimits limits_;
    size_t spent_ = 0;
    std::string why_;
};

}  // namespace platform
