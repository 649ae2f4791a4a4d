#include "platform/multiplayer/Resp.h"

#include <cstdlib>

namespace platform::multiplayer::resp {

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
    for (char& c : out)
        if (c == '\r' || c == '\n') c = ' ';
    return out;
}
}  // namespace

std::string errorReply(const std::string& text) { return "-" + oneLine(text) + "\r\n"; }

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
    return "$-1\r\n";
}

bool Reader::line(size_t& pos, std::string& out, Parse& state) {
    const size_t end = buffer_.find("\r\n", pos);
    if (end == std::string::npos) {
        // A header line is short; a long one without its end is not one.
        state = buffer_.size() - pos > 64 + limits_.maxBulk ? Parse::Bad : Parse::NeedMore;
        return false;
    }
    out.assign(buffer_, pos, end - pos);
    pos = end + 2;
    return true;
}

namespace {
bool toNumber(const std::string& text, long long& out) {
    if (text.empty() || text.size() > 20) return false;
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 10);
    return end && *end == '\0';
}
}  // namespace

Reader::Parse Reader::parse(size_t& pos, Reply& out, int depth, size_t& total) {
    if (pos >= buffer_.size()) return Parse::NeedMore;
    if (depth > limits_.maxDepth) {
        why_ = "nested too deep";
        return Parse::Bad;
    }
    const char type = buffer_[pos];
    size_t p = pos + 1;
    std::string head;
    Parse state = Parse::NeedMore;
    if (!line(p, head, state)) return state;
    out = Reply();
    long long n = 0;
    switch (type) {
        case '+': out.type = Reply::Type::Status; out.str = head; break;
        case '-': out.type = Reply::Type::Error; out.str = head; break;
        case ':':
            if (!toNumber(head, n)) return why_ = "bad integer", Parse::Bad;
            out.type = Reply::Type::Integer;
            out.integer = n;
            break;
        case '$': {
            if (!toNumber(head, n) || n < -1) return why_ = "bad length", Parse::Bad;
            if (n == -1) break;  // nil
            if (static_cast<size_t>(n) > limits_.maxBulk) return why_ = "string too long", Parse::Bad;
            total += static_cast<size_t>(n);
            if (total > limits_.maxTotal) return why_ = "message too long", Parse::Bad;
            if (buffer_.size() - p < static_cast<size_t>(n) + 2) return Parse::NeedMore;
            if (buffer_.compare(p + n, 2, "\r\n") != 0) return why_ = "bad string end", Parse::Bad;
            out.type = Reply::Type::String;
            out.str.assign(buffer_, p, static_cast<size_t>(n));
            p += static_cast<size_t>(n) + 2;
            break;
        }
        case '*': {
            if (!toNumber(head, n) || n < -1) return why_ = "bad count", Parse::Bad;
            if (n == -1) break;
            if (static_cast<size_t>(n) > limits_.maxElements) return why_ = "too many elements", Parse::Bad;
            out.type = Reply::Type::Array;
            out.elements.resize(static_cast<size_t>(n));
            for (Reply& e : out.elements) {
                const Parse inner = parse(p, e, depth + 1, total);
                if (inner != Parse::Ok) return inner;
            }
            break;
        }
        default: return why_ = "not the Redis protocol", Parse::Bad;
    }
    pos = p;
    return Parse::Ok;
}

Reader::Result Reader::next(Reply& out) {
    if (bad_) return Result::Bad;
    size_t p = pos_;
    size_t total = 0;
    const Parse state = parse(p, out, 0, total);
    if (state == Parse::Bad) {
        bad_ = true;
        return Result::Bad;
    }
    if (state == Parse::NeedMore) {
        if (buffer_.size() - pos_ > limits_.maxTotal + 1024) {
            why_ = "message too long";
            bad_ = true;
            return Result::Bad;
        }
        return Result::NeedMore;
    }
    pos_ = p;
    // Keep the buffer from growing with what was already taken.
    if (pos_ > 65536 && pos_ * 2 > buffer_.size()) {
        buffer_.erase(0, pos_);
        pos_ = 0;
    }
    return Result::Message;
}

Reader::Result Reader::nextCommand(std::vector<std::string>& args) {
    Reply message;
    const Result result = next(message);
    if (result != Result::Message) return result;
    args.clear();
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
