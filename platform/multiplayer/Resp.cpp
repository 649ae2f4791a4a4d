/*
 * Turns argument lists and Reply trees into RESP bytes, and fed bytes back into Reply trees. The
 * Reader works without recursion: next() takes one header or one string body per turn of its loop,
 * target() gives the slot that value fills, and completed() closes arrays upwards until one still
 * wants elements. Progress is kept in pos_, bulk_ and stack_, so after NeedMore the caller feeds
 * more bytes and calls next() again. After the first failure bad_ stays set and next() answers Bad
 * from then on.
 */
#include "platform/multiplayer/Resp.h"

#include <algorithm>
#include <cstdlib>

namespace platform::multiplayer::resp {

// Arguments go out as counted byte strings, so they may hold line breaks or zero bytes without any
// escaping. {"GET", "k"} becomes "*2\r\n$3\r\nGET\r\n$1\r\nk\r\n".
std::string encodeCommand(const std::vector<std::string>& args) {
    std::string out = "*" + std::to_string(args.size()) + "\r\n";
    for (const std::string& a : args) {
        out += "$" + std::to_string(a.size()) + "\r\n";
        out += a;
        out += "\r\n";
    }
    return out;
}

namespace {
// Status and error lines cannot hold a line break.
std::string oneLine(const std::string& text) {
    std::string out = text;
    // One character is swapped for one space, so the length stays the same; encodedSize() relies
    // on this when it counts a status or error as str.size() + 3. A line break left in would end
    // the line early, and the rest would be read as a new header.
    for (char& c : out)
        if (c == '\r' || c == '\n') c = ' ';
    return out;
}
}  // namespace

std::string errorReply(const std::string& text) { return "-" + oneLine(text) + "\r\n"; }

namespace {
size_t digits(long long n) { return std::to_string(n).size(); }
}  // namespace

// Has to follow encodeReply() case by case; a change to one needs the same change in the other.
// The string "hello" counts 1 + 1 + 2 + 5 + 2 = 11 bytes, the length of "$5\r\nhello\r\n".
size_t encodedSize(const Reply& r) {
    switch (r.type) {
        case Reply::Type::Nil: return 5;
        case Reply::Type::Status:
        case Reply::Type::Error: return r.str.size() + 3;
        case Reply::Type::Integer: return digits(r.integer) + 3;
        case Reply::Type::String: return 1 + digits(static_cast<long long>(r.str.size())) + 2 + r.str.size() + 2;
        case Reply::Type::Array: {
            size_t n = 1 + digits(static_cast<long long>(r.elements.size())) + 2;
            for (const Reply& e : r.elements) n += encodedSize(e);
            return n;
        }
    }
    return 5;
}

std::string encodeReply(const Reply& r) {
    switch (r.type) {
        case Reply::Type::Nil: return "$-1\r\n";
        case Reply::Type::Status: return "+" + oneLine(r.str) + "\r\n";
        case Reply::Type::Error: return errorReply(r.str);
        case Reply::Type::Integer: return ":" + std::to_string(r.integer) + "\r\n";
        case Reply::Type::String: return "$" + std::to_string(r.str.size()) + "\r\n" + r.str + "\r\n";
        case Reply::Type::Array: {
            std::string out = "*" + std::to_string(r.elements.size()) + "\r\n";
            for (const Reply& e : r.elements) out += encodeReply(e);
            return out;
        }
    }
    // The same nil as above, five bytes, which matches the fallback in encodedSize().
    return "$-1\r\n";
}

namespace {
bool toNumber(const std::string& text, long long& out) {
    // Twenty characters are enough for the longest value, -9223372036854775808 with its sign. An
    // empty text is refused here because strtoll would read it as 0.
    if (text.empty() || text.size() > 20) return false;
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 10);
    return end && *end == '\0';
}
}  // namespace

Reader::Result Reader::fail(const char* why) {
    why_ = why;
    bad_ = true;
    return Result::Bad;
}

// The reference points into message_ or into an open array's elements, so it holds only until that
// array is finished and message_ is moved out.
Reply& Reader::target() {
    if (stack_.empty()) return message_;
    Open& top = stack_.back();
    return top.array->elements[top.filled];
}

bool Reader::completed() {
    while (!stack_.empty()) {
        Open& top = stack_.back();
        // Finishing the last element of an inner array makes that array itself one finished
        // element of its parent, hence the loop. In [[1, 2], 3] the value 2 pops the inner array
        // and raises the outer count to 1 of 2, so the message goes on; 3 then empties the stack.
        if (++top.filled < top.array->elements.size()) return false;
        stack_.pop_back();
    }
    return true;
}

Reader::Result Reader::next(Reply& out) {
    if (bad_) return Result::Bad;
    for (;;) {
        if (bulk_ >= 0) {
            // A string's bytes: only their count is looked at until all have come.
            const size_t n = static_cast<size_t>(bulk_);
            // The two extra bytes are the closing "\r\n". bulk_ stays set on NeedMore, so the next
            // call comes straight back here without reading the header again.
            if (buffer_.size() - pos_ < n + 2) return Result::NeedMore;
            if (buffer_.compare(pos_ + n, 2, "\r\n") != 0) return fail("bad string end");
            Reply& r = target();
            r.type = Reply::Type::String;
            r.str.assign(buffer_, pos_, n);
            scanned_ += n + 2;
            pos_ += n + 2;
            lineScan_ = pos_;
            // Back to header mode; left set, the next header would be taken for string bytes.
            bulk_ = -1;
            if (completed()) break;
            continue;
        }
        if (pos_ >= buffer_.size()) return Result::NeedMore;
        // The header line, searched from where the last search stopped (a "\r" may end it).
        const size_t from = std::max(pos_ + 1, lineScan_ == 0 ? 0 : lineScan_ - 1);
        // Stepping back one byte finds an end split between two feeds: with "$3\r" the search
        // stops at lineScan_ = 3, and once "\n" comes it starts at 2 and matches there.
        const size_t end = buffer_.find("\r\n", from);
        if (end == std::string::npos) {
            scanned_ += buffer_.size() - std::min(buffer_.size(), from);
            lineScan_ = buffer_.size();
            // A header line is short; a long one without its end is not one.
            if (buffer_.size() - pos_ > 64 + limits_.maxBulk) return fail("message too long");
            return Result::NeedMore;
        }
        scanned_ += end + 2 - from;
        const char type = buffer_[pos_];
        const std::string head(buffer_, pos_ + 1, end - pos_ - 1);
        pos_ = lineScan_ = end + 2;
        // The stack counts the arrays around this value, so with maxDepth 8 a value may sit inside
        // eight open arrays and one inside nine is refused.
        if (stack_.size() > static_cast<size_t>(limits_.maxDepth)) return fail("nested too deep");
        Reply& r = target();
        r = Reply();
        long long n = 0;
        switch (type) {
            case '+': r.type = Reply::Type::Status; r.str = head; break;
            case '-': r.type = Reply::Type::Error; r.str = head; break;
            case ':':
                if (!toNumber(head, n)) return fail("bad integer");
                r.type = Reply::Type::Integer;
                r.integer = n;
                break;
            case '$':
                if (!toNumber(head, n) || n < -1) return fail("bad length");
                // The slot was just reset to a default Reply, which is Nil, so nothing needs to be
                // set; the value still has to be counted by completed() below.
                if (n == -1) break;  // nil
                if (static_cast<size_t>(n) > limits_.maxBulk) return fail("string too long");
                // Adds up the announced lengths over the whole message, before the bytes arrive,
                // so many strings that each fit maxBulk still cannot pass maxTotal together.
                total_ += static_cast<size_t>(n);
                if (total_ > limits_.maxTotal) return fail("message too long");
                bulk_ = n;
                // The string is not complete yet, so completed() must not run until its bytes are
                // taken at the top of the loop.
                continue;
            case '*':
                if (!toNumber(head, n) || n < -1) return fail("bad count");
                if (n == -1) break;
                if (static_cast<size_t>(n) > limits_.maxElements) return fail("too many elements");
                r.type = Reply::Type::Array;
                // An empty array is complete at once. On the stack it would make target() index an
                // element that does not exist.
                if (n == 0) break;
                r.elements.resize(static_cast<size_t>(n));
                // The elements are sized before the pointer is stored and never resized while the
                // array is open, so the pointers kept in stack_ for nested arrays stay valid.
                stack_.push_back({&r, 0});
                continue;
            default: return fail("not the Redis protocol");
        }
        if (completed()) break;
    }
    out = std::move(message_);
    message_ = Reply();
    total_ = 0;
    // Keep the buffer from growing with what was already taken; an idle connection keeps little.
    if (pos_ == buffer_.size()) {
        buffer_.clear();
        if (buffer_.capacity() > 65536) buffer_.shrink_to_fit();
        pos_ = lineScan_ = 0;
    } else if (pos_ > 65536 && pos_ * 2 > buffer_.size()) {
        // Erasing moves the unread rest to the front, and the condition keeps that rest smaller
        // than what is dropped: with pos_ 70000 of 100000 bytes, 30000 are moved. Both positions
        // must go back to 0 with it.
        buffer_.erase(0, pos_);
        pos_ = lineScan_ = 0;
    }
    return Result::Message;
}

// Reads through next(), so the same limits hold. `args` is left as it was on NeedMore; after Bad
// it may hold the strings that came before the wrong element.
Reader::Result Reader::nextCommand(std::vector<std::string>& args) {
    Reply message;
    const Result result = next(message);
    if (result != Result::Message) return result;
    args.clear();
    // An empty array is refused too, so on Message the caller can count on args[0], the command
    // name.
    if (!message.isArray() || message.elements.empty()) {
        why_ = "a request is an array of strings";
        bad_ = true;
        return Result::Bad;
    }
    for (Reply& e : message.elements) {
        if (e.type != Reply::Type::String) {
            why_ = "a request is an array of strings";
            bad_ = true;
            return Result::Bad;
        }
        args.push_back(std::move(e.str));
    }
    return Result::Message;
}

}  // namespace platform::multiplayer::resp
