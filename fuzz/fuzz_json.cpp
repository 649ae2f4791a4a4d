// The JSON reader every answer from outside goes through: any bytes parse or are refused, and
// whatever parses can be walked and written back.
#include <string>

#include "FuzzSupport.h"
#include "engine/base/Json.h"

namespace {
void walk(const engine::JsonValue& v, int depth) {
    if (depth > 200) return;
    v.asString();
    v.asInt();
    v.asInt64();
    v.asDouble();
    v.asBool();
    v.toText();
    if (v.isObject()) {
        for (const std::string& key : v.keys()) {
            walk(v.get(key), depth + 1);
            v.getInt(key);
            v.getString(key);
            v.getObject(key);
            v.getArray(key);
        }
    } else if (v.isArray()) {
        for (size_t i = 0; i < v.size(); ++i) walk(v.at(i), depth + 1);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietHeadless();
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::JsonValue value;
    if (engine::parseJson(text, value)) {
        walk(value, 0);
        engine::JsonValue again;
        engine::parseJson(value.serialize(), again);
    }
    return 0;
}
