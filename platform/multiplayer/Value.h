// Typed values of the online service: 32-bit integers, 32-bit floats, booleans and texts. A value
// read as another type answers 0, false or the empty text, so a missing key and a key of the wrong
// type read alike. Values travel as short tagged texts; decoding is strict and bounded, so a forged
// or truncated payload is refused as a whole instead of being half-read.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform::multiplayer {

class Value {
public:
    enum class Type { None, Int, Float, Bool, Text };

    Value() = default;
    static Value ofInt(int32_t v);
    static Value ofFloat(float v);
    static Value ofBool(bool v);
    static Value ofText(std::string v);

    Type type() const { return type_; }
    bool isNone() const { return type_ == Type::None; }
    int32_t asInt() const { return type_ == Type::Int ? int_ : 0; }
    float asFloat() const { return type_ == Type::Float ? float_ : 0.0f; }
    bool asBool() const { return type_ == Type::Bool && bool_; }
    const std::string& asText() const;

    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    // "i42", "f1.5", "b1", "sHello"; non-finite floats are not encodable (empty result).
    std::string encode() const;
    static std::optional<Value> decode(const std::string& wire);

private:
    Type type_ = Type::None;
    int32_t int_ = 0;
    float float_ = 0.0f;
    bool bool_ = false;
    std::string text_;
};

// Room and player properties, by key.
using Properties = std::map<std::string, Value>;
// One table of an event's content, by byte key 0..255.
using EventTable = std::map<int, Value>;
// An event's content: the game always sends an array of one table.
using EventContent = std::vector<EventTable>;

// Reads a key as a type; a missing key reads as the type's zero.
int32_t readInt(const Properties& props, const std::string& key);
bool readBool(const Properties& props, const std::string& key);
std::string readText(const Properties& props, const std::string& key);

// Event content on the wire: nested length-prefixed fields. Decoding refuses keys outside 0..255,
// unknown value tags, lengths past the end and trailing bytes.
std::string encodeContent(const EventContent& content);
std::optional<EventContent> decodeContent(const std::string& wire);

// Limits the server also enforces: one property value, one event's encoded content.
inline constexpr size_t kMaxPropertyBytes = 256 * 1024;
inline constexpr size_t kMaxEventBytes = 4 * 1024;
inline constexpr size_t kMaxOnceKeyBytes = 64;

}  // namespace platform::multiplayer
