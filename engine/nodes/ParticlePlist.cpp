/*
 * Turns XML property list text into a tree of PlistValue. parsePlist lets libplist read the text,
 * then convert walks the nodes recursively and copies each into plain C++ values, so nothing in
 * the result points into libplist's memory. The tree is built aside and moved to the caller only
 * when complete. The accessors then read numbers leniently, whichever type the file stored them
 * as.
 */
#include "ParticlePlist.h"

#include <plist/plist.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/base/Base64.h"

namespace engine {

const PlistValue* PlistValue::find(const std::string& key) const {
    auto it = dict.find(key);
    return it == dict.end() ? nullptr : &it->second;
}

double PlistValue::asNumber(double fallback) const {
    switch (type) {
        case Type::Real:
        case Type::Integer: return number;
        case Type::Boolean: return boolean ? 1 : 0;
        case Type::String: {
            const char* begin = text.c_str();
            char* end = nullptr;
            const double v = std::strtod(begin, &end);
            // Nothing was parsed, as with an empty string or plain words. Trailing spaces are
            // accepted but other leftovers are not: "12 " gives 12, while "12px" gives the
            // fallback.
            if (end == begin) return fallback;
            while (*end && std::isspace(static_cast<unsigned char>(*end))) ++end;
            return *end ? fallback : v;
        }
        default: return fallback;
    }
}

bool PlistValue::asInt(int& out) const {
    const double v = asNumber(NAN);
    // The bounds are exact doubles; anything past them (or NaN) has no int to convert to.
    if (!(v >= double(INT_MIN) && v <= double(INT_MAX))) return false;
    // The fraction is cut towards zero, so 2.9 becomes 2 and -2.9 becomes -2.
    out = static_cast<int>(v);
    return true;
}

namespace {

constexpr int kMaxDepth = 64;  // emitters nest two levels; a deeper file is not one of them

struct PlistFree {
    void operator()(void* node) const { plist_free(node); }
};

// libplist hands out its texts in malloc'd memory.
std::string takeText(char* text) {
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

bool convert(plist_t node, PlistValue& out, int depth, std::string& error) {
    // The root is depth 0 and each dict or array adds one, so depth 64 passes and 65 fails. The
    // limit bounds how much stack the recursion can use.
    if (depth > kMaxDepth) {
        error = "nested too deep";
        return false;
    }
    switch (plist_get_node_type(node)) {
        case PLIST_DICT: {
            out.type = PlistValue::Type::Dict;
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(node, &it);
            for (;;) {
                char* key = nullptr;
                plist_t item = nullptr;
                plist_dict_next_item(node, it, &key, &item);
                // A null item marks the end of the dict. Each key is the caller's to free, whereas
                // items still belong to the document and must not be freed.
                if (!item) {
                    std::free(key);
                    break;
                }
                const std::string name = takeText(key);
                if (!convert(item, out.dict[name], depth + 1, error)) {
                    // The iterator is a separate allocation, so it is freed on this early exit as
                    // well as after the loop.
                    std::free(it);
                    return false;
                }
            }
            std::free(it);
            return true;
        }
        case PLIST_ARRAY: {
            out.type = PlistValue::Type::Array;
            const uint32_t n = plist_array_get_size(node);
            // Sized before the recursion, so the elements passed by reference do not move while
            // they are being filled.
            out.array.resize(n);
            for (uint32_t i = 0; i < n; ++i)
                if (!convert(plist_array_get_item(node, i), out.array[i], depth + 1, error)) return false;
            return true;
        }
        case PLIST_STRING: {
            // By length: a string holding a NUL ("&#0;") trips the copying getter's assertion.
            uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            out.type = PlistValue::Type::String;
            out.text = text ? std::string(text, static_cast<size_t>(length)) : std::string();
            return true;
        }
        case PLIST_KEY: {
            char* text = nullptr;
            plist_get_key_val(node, &text);
            out.type = PlistValue::Type::String;
            out.text = takeText(text);
            return true;
        }
        case PLIST_REAL: {
            out.type = PlistValue::Type::Real;
            plist_get_real_val(node, &out.number);
            return true;
        }
        case PLIST_UINT: {
            // Negative integers are kept as their two's complement.
            uint64_t raw = 0;
            plist_get_uint_val(node, &raw);
            out.type = PlistValue::Type::Integer;
            // Going through the signed type restores the sign: all 64 bits set reads as -1, not as
            // a huge positive number.
            out.number = double(static_cast<int64_t>(raw));
            return true;
        }
        case PLIST_BOOLEAN: {
            uint8_t on = 0;
            plist_get_bool_val(node, &on);
            out.type = PlistValue::Type::Boolean;
            out.boolean = on != 0;
            return true;
        }
        case PLIST_DATA: {
            char* bytes = nullptr;
            uint64_t length = 0;
            plist_get_data_val(node, &bytes, &length);
            out.type = PlistValue::Type::Data;
            // Raw bytes are encoded again, so data nodes and base64 strings reach the reader of
            // the tree in the same form.
            out.text = base64Encode(reinterpret_cast<const uint8_t*>(bytes), bytes ? size_t(length) : 0);
            std::free(bytes);
            return true;
        }
        case PLIST_DATE: {
            int32_t seconds = 0, micros = 0;
            plist_get_date_val(node, &seconds, &micros);
            out.type = PlistValue::Type::Date;
            out.number = double(seconds) + double(micros) / 1e6;  // since 2001-01-01
            return true;
        }
        // An unknown node type is no error: it becomes a None value, for which asNumber returns
        // its fallback.
        default: out.type = PlistValue::Type::None; return true;
    }
}

}  // namespace

bool parsePlist(const std::string& xml, PlistValue& root, std::string& error) {
    // Clearing the result first means a failed call leaves an empty None value, not the tree of an
    // earlier call.
    root = PlistValue();
    // libplist takes the length as 32 bits, and a larger size would be cut short by the cast
    // below.
    if (xml.size() > UINT32_MAX) {
        error = "too large";
        return false;
    }
    plist_t raw = nullptr;
    plist_from_xml(xml.data(), uint32_t(xml.size()), &raw);
    // Owns the document from here on, so each return below frees it; a null pointer is simply not
    // freed.
    const std::unique_ptr<void, PlistFree> document(raw);
    if (!document) {
        error = "not a well-formed XML property list";
        return false;
    }
    PlistValue tree;
    if (!convert(document.get(), tree, 0, error)) return false;
    root = std::move(tree);
    return true;
}

}  // namespace engine
