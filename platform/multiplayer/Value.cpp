/*
 * Turns typed values and event contents into tagged text and back. Encoding puts one letter for
 * the type before the payload, and decoding picks the parser by that letter; the parsers check
 * length and characters before converting, and a refusal comes back as an empty optional. Event
 * content uses one length-prefixed field format at two levels: an outer field for each table, and
 * inside it keys and encoded values in turn. The property readers at the side fall back to the
 * type's zero.
 */
#include "platform/multiplayer/Value.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace platform::multiplayer {

Value Value::ofInt(int32_t v) {
    Value out;
    out.type_ = Type::Int;
    out.int_ = v;
    return out;
}

Value Value::ofFloat(float v) {
    Value out;
    out.type_ = Type::Float;
    out.float_ = v;
    return out;
}

Value Value::ofBool(bool v) {
    Value out;
    out.type_ = Type::Bool;
    out.bool_ = v;
    return out;
}

Value Value::ofText(std::string v) {
    Value out;
    out.type_ = Type::Text;
    out.text_ = std::move(v);
    return out;
}

// Returns a reference, so a value of another type needs a lasting empty string to point at. For a
// text the reference is valid only as long as this value lives and is not changed.
const std::string& Value::asText() const {
    static const std::string empty;
    return type_ == Type::Text ? text_ : empty;
}

bool Value::operator==(const Value& other) const {
    // Types must match first: integer 0, float 0 and false are three different values here,
    // although each reads as zero.
    if (type_ != other.type_) return false;
    switch (type_) {
        case Type::None: return true;
        case Type::Int: return int_ == other.int_;
        // Plain float comparison: 0.0 equals -0.0, and a NaN differs even from itself.
        case Type::Float: return float_ == other.float_;
        case Type::Bool: return bool_ == other.bool_;
        case Type::Text: return text_ == other.text_;
    }
    return false;
}

// An empty result means "nothing to send". It cannot be mistaken for an empty text, which encodes
// as the single letter "s".
std::string Value::encode() const {
    switch (type_) {
        case Type::None: return "";
        case Type::Int: return "i" + std::to_string(int_);
        case Type::Float: {
            if (!std::isfinite(float_)) return "";
            char buf[32];
            // Nine significant digits are enough to tell any two 32-bit floats apart; 0.1f becomes
            // "f0.100000001".
            std::snprintf(buf, sizeof buf, "f%.9g", static_cast<double>(float_));
            return buf;
        }
        case Type::Bool: return bool_ ? "b1" : "b0";
        case Type::Text: return "s" + text_;
    }
    return "";
}

namespace {

bool parseInt32(const std::string& text, int32_t& out) {
    // Eleven characters fit the longest 32-bit integer, "-2147483648", and keep the conversion
    // below far from overflowing 64 bits.
    if (text.empty() || text.size() > 11) return false;
    size_t i = text[0] == '-' ? 1 : 0;
    // A lone minus sign has no digits and is refused.
    if (i == text.size()) return false;
    for (size_t k = i; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9') return false;
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    // Eleven characters can still exceed the range: 2147483648 passes the digit check and is
    // refused here.
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
    out = static_cast<int32_t>(v);
    return true;
}

bool parseFloat(const std::string& text, float& out) {
    if (text.empty() || text.size() > 40) return false;
    // strtod alone would also take leading spaces, hexadecimal, "inf" and "nan"; this character
    // filter keeps them out.
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E')) return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    // The whole text must be one number, so "1.5.2" and "1e" fail on the end pointer, while
    // "1e999" overflows to infinity and fails the finite check.
    if (end != text.c_str() + text.size() || !std::isfinite(v)) return false;
    // Checked before narrowing, since converting a double beyond the float range is undefined.
    if (std::fabs(v) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(v);
    return true;
}

// One field: decimal length, ':', the bytes.
void putField(std::string& out, const std::string& bytes) {
    // The length counts bytes, not characters, so the payload may itself contain colons or digits:
    // "i42" is written as "3:i42".
    out += std::to_string(bytes.size());
    out += ':';
    out += bytes;
}

// Reads one field at `pos` and moves past it. On failure `pos` may already have advanced, so the
// caller has to give up on the input.
bool takeField(const std::string& in, size_t& pos, std::string& field) {
    size_t len = 0;
    size_t digits = 0;
    while (pos < in.size() && in[pos] >= '0' && in[pos] <= '9') {
        // Seven digits cap the length at 9999999, so the sum cannot overflow however many digits
        // arrive.
        if (++digits > 7) return false;
        len = len * 10 + static_cast<size_t>(in[pos] - '0');
        ++pos;
    }
    if (digits == 0 || pos >= in.size() || in[pos] != ':') return false;
    ++pos;
    // Compares with the bytes left instead of adding `len` to `pos`; `pos` is at most the size
    // here, so the subtraction cannot wrap.
    if (len > in.size() - pos) return false;
    field.assign(in, pos, len);
    pos += len;
    return true;
}

}  // namespace

std::optional<Value> Value::decode(const std::string& wire) {
    // An empty wire text has no tag, so the result of encoding a None value is refused instead of
    // decoding to None.
    if (wire.empty()) return std::nullopt;
    const std::string body = wire.substr(1);
    switch (wire[0]) {
        case 'i': {
            int32_t v;
            if (!parseInt32(body, v)) return std::nullopt;
            return ofInt(v);
        }
        case 'f': {
            float v;
            if (!parseFloat(body, v)) return std::nullopt;
            return ofFloat(v);
        }
        case 'b':
            if (body == "1") return ofBool(true);
            if (body == "0") return ofBool(false);
            return std::nullopt;
        case 's': return ofText(body);
        default: return std::nullopt;
    }
}

int32_t readInt(const Properties& props, const std::string& key) {
    const auto it = props.find(key);
    return it == props.end() ? 0 : it->second.asInt();
}

// True only for a stored boolean true; an integer 1 under the key reads as false.
bool readBool(const Properties& props, const std::string& key) {
    const auto it = props.find(key);
    return it != props.end() && it->second.asBool();
}

std::string readText(const Properties& props, const std::string& key) {
    const auto it = props.find(key);
    return it == props.end() ? std::string() : it->second.asText();
}

// A table holding integer 42 under key 1 gives the inner fields "1:1" and "3:i42", eight bytes
// together, so the output is "8:1:13:i42".
std::string encodeContent(const EventContent& content) {
    std::string out;
    for (const EventTable& table : content) {
        std::string fields;
        for (const auto& [key, value] : table) {
            // Entries that decoding would refuse are left out one by one, so a single bad key or
            // None value does not spoil the whole event.
            if (key < 0 || key > 255 || value.isNone()) continue;
            const std::string encoded = value.encode();
            if (encoded.empty()) continue;
            putField(fields, std::to_string(key));
            putField(fields, encoded);
        }
        // Written even when no entry was kept: an empty table becomes "0:", so the tables after it
        // keep their positions.
        putField(out, fields);
    }
    return out;
}

// Reverses encodeContent. Any bad field discards everything decoded so far, while an empty wire
// text is valid and gives content with no tables.
std::optional<EventContent> decodeContent(const std::string& wire) {
    EventContent content;
    size_t pos = 0;
    while (pos < wire.size()) {
        std::string tableBytes;
        if (!takeField(wire, pos, tableBytes)) return std::nullopt;
        EventTable table;
        size_t at = 0;
        while (at < tableBytes.size()) {
            std::string keyText, valueText;
            // Keys and values come in pairs; a key without a value after it fails the second read.
            if (!takeField(tableBytes, at, keyText) || !takeField(tableBytes, at, valueText)) return std::nullopt;
            int32_t key;
            if (!parseInt32(keyText, key) || key < 0 || key > 255) return std::nullopt;
            std::optional<Value> value = Value::decode(valueText);
            if (!value) return std::nullopt;
            // When a key is repeated within a table, the later value replaces the earlier one.
            table[key] = std::move(*value);
        }
        content.push_back(std::move(table));
    }
    return content;
}

}  // namespace platform::multiplayer
