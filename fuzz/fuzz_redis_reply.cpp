// The replies of Redis itself as a direct connection reads them: any bytes give whole replies or
// a refusal, fed at once or a byte at a time, and nothing past the bounds is ever allocated.
#include <hiredis/hiredis.h>

#include <cstdint>
#include <cstdlib>

#include "platform/net/ReplyBounds.h"

namespace {

constexpr platform::ReplyLimits kLimits = {1024, 64, 64 * 1024};

// Reads every reply among `size` bytes fed `step` at a time; true when they were refused.
bool readAll(const uint8_t* data, size_t size, size_t step) {
    platform::ReplyBounds bounds(kLimits);
    redisReader* reader = redisReaderCreate();
    bounds.attach(reader);
    bool refused = false;
    for (size_t at = 0; at < size && !refused; at += step) {
        redisReaderFeed(reader, reinterpret_cast<const char*>(data) + at, at + step <= size ? step : size - at);
        for (;;) {
            void* reply = nullptr;
            if (bounds.next(reader, &reply) != REDIS_OK) {
                refused = true;
                break;
            }
            if (!reply) break;
            const auto* r = static_cast<const redisReply*>(reply);
            if ((r->type == REDIS_REPLY_STRING && r->len > kLimits.maxString) ||
                (r->type == REDIS_REPLY_ARRAY && r->elements > kLimits.maxElements))
                std::abort();
            freeReplyObject(reply);
        }
    }
    redisReaderFree(reader);
    return refused;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Whole or in pieces, the same bytes are refused or read alike.
    if (readAll(data, size, size ? size : 1) != readAll(data, size, 1)) std::abort();
    return 0;
}
