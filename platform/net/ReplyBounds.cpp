/*
 * Puts size checks in front of hiredis's own reply builders. Once attached, the reader calls the
 * static create functions here for each object it parses; they find their ReplyBounds through
 * privdata, charge the object's cost, and either pass the work on or return null, which stops the
 * parse. A string still waiting for its bytes has reached no builder yet, so next() also inspects
 * the reader's buffer after an incomplete parse. The reason for a refusal stays in why_, which
 * blocks further reads until attach() runs again.
 */
#include "platform/net/ReplyBounds.h"

#include <hiredis/hiredis.h>

#include <cstdio>

namespace platform {

namespace {

// hiredis's own reply builders, which do the work once a reply is within bounds: the table a
// fresh reader starts with (it lives in the library for the whole process).
const redisReplyObjectFunctions& defaults() {
    static const redisReplyObjectFunctions* table = [] {
        redisReader* probe = redisReaderCreate();
        const redisReplyObjectFunctions* fn = probe->fn;
        redisReaderFree(probe);
        return fn;
    }();
    return *table;
}

// Each reply object costs about this much besides its text.
constexpr size_t kObjectCost = 64;

ReplyBounds* boundsOf(const redisReadTask* task) { return static_cast<ReplyBounds*>(task->privdata); }

}  // namespace

// The reader keeps a bare pointer to this object, so the object has to stay alive as long as the
// reader parses. The function table can be shared by all instances because it holds no state of
// its own.
void ReplyBounds::attach(redisReader* reader) {
    static redisReplyObjectFunctions bounded = {createString, createArray, createInteger, createNil, defaults().freeObject};
    reader->fn = &bounded;
    reader->privdata = this;
    spent_ = 0;
    why_.clear();
}

void ReplyBounds::attach(redisContext* context) { attach(context->reader); }

bool ReplyBounds::refuse(const std::string& why) {
    why_ = why;
    return false;
}

bool ReplyBounds::spend(size_t bytes) {
    spent_ += bytes;
    return spent_ <= limits_.maxTotal || refuse("a reply of more than " + std::to_string(limits_.maxTotal) + " bytes");
}

void* ReplyBounds::createString(const redisReadTask* task, char* text, size_t length) {
    ReplyBounds* self = boundsOf(task);
    // refuse() records the reason; the null makes hiredis fail the parse with its own error, which
    // next() then rewords.
    if (length > self->limits_.maxString)
        return self->refuse("a string of " + std::to_string(length) + " bytes"), nullptr;
    if (!self->spend(length + kObjectCost)) return nullptr;
    return defaults().createString(task, text, length);
}

void* ReplyBounds::createArray(const redisReadTask* task, int elements) {
    ReplyBounds* self = boundsOf(task);
    if (elements < 0 || static_cast<size_t>(elements) > self->limits_.maxElements)
        return self->refuse("an array of " + std::to_string(elements) + " elements"), nullptr;
    // Charged before hiredis allocates the element table. The elements pay again as they arrive:
    // three integers cost (3 + 1) * 64 = 256 here and 3 * 64 more later.
    if (!self->spend((static_cast<size_t>(elements) + 1) * kObjectCost)) return nullptr;
    return defaults().createArray(task, elements);
}

void* ReplyBounds::createInteger(const redisReadTask* task, long long value) {
    if (!boundsOf(task)->spend(kObjectCost)) return nullptr;
    return defaults().createInteger(task, value);
}

void* ReplyBounds::createNil(const redisReadTask* task) {
    if (!boundsOf(task)->spend(kObjectCost)) return nullptr;
    return defaults().createNil(task);
}

// Runs only when hiredis wants more bytes. An idle reader has ridx -1 and no current task to look
// at.
bool ReplyBounds::pendingWithinBounds(redisReader* reader) {
    // A string's length is known from its header on: refused before its bytes come.
    if (reader->ridx >= 0 && reader->rstack[reader->ridx].type == REDIS_REPLY_STRING) {
        unsigned long long announced = 0;
        bool digits = false;
        for (size_t i = reader->pos; i < reader->len && reader->buf[i] >= '0' && reader->buf[i] <= '9'; ++i) {
            digits = true;
            // Stops growing past 2^50, so a long run of digits cannot overflow and wrap to a small
            // length.
            announced = announced > (1ull << 50) ? announced : announced * 10 + static_cast<unsigned>(reader->buf[i] - '0');
        }
        if (digits && announced > limits_.maxString)
            return refuse("a string of " + std::to_string(announced) + " bytes");
    }
    // Whatever waits for its end (a line, a string) is part of one item.
    if (reader->len - reader->pos > limits_.maxString + 64)
        return refuse("an item of more than " + std::to_string(limits_.maxString) + " bytes");
    return true;
}

int ReplyBounds::next(redisReader* reader, void** reply) {
    *reply = nullptr;
    if (!why_.empty()) return REDIS_ERR;  // refused once, the stream cannot be read on
    const int status = redisReaderGetReply(reader, reply);
    if (status == REDIS_OK && *reply) {
        // The budget is per reply; a reply that comes in several reads keeps its sum until it is
        // whole.
        spent_ = 0;
        return REDIS_OK;
    }
    if (status == REDIS_OK && pendingWithinBounds(reader)) return REDIS_OK;
    // With why_ empty the failure is hiredis's own, and its message stays as it is.
    if (!why_.empty()) {
        reader->err = REDIS_ERR_PROTOCOL;
        std::snprintf(reader->errstr, sizeof reader->errstr, "refused a reply past its bounds: %s", why_.c_str());
    }
    return REDIS_ERR;
}

int ReplyBounds::next(redisContext* context, void** reply) {
    *reply = nullptr;
    if (context->err) return REDIS_ERR;
    if (next(context->reader, reply) == REDIS_OK) return REDIS_OK;
    context->err = context->reader->err ? context->reader->err : REDIS_ERR_PROTOCOL;
    std::snprintf(context->errstr, sizeof context->errstr, "%s", context->reader->errstr);
    return REDIS_ERR;
}

// A reply already in the buffer is returned without touching the socket.
int ReplyBounds::getReply(redisContext* context, void** reply) {
    if (next(context, reply) != REDIS_OK) return REDIS_ERR;
    if (*reply) return REDIS_OK;
    int written = 0;
    // All output goes out before the first read; otherwise this could wait for the answer to a
    // half-sent command.
    while (!written)
        if (redisBufferWrite(context, &written) != REDIS_OK) return REDIS_ERR;
    while (!*reply) {
        if (redisBufferRead(context) != REDIS_OK) return REDIS_ERR;
        if (next(context, reply) != REDIS_OK) return REDIS_ERR;
    }
    return REDIS_OK;
}

}  // namespace platform
