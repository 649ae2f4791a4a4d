// Photo texts arrive as base64 from the cloud and other players: decoding never misreads, and
// what decodes encodes back to the same bytes.
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<uint8_t> bytes;
    if (engine::base64Decode(text, bytes)) {
        std::vector<uint8_t> back;
        if (!engine::base64Decode(engine::base64Encode(bytes), back) || back != bytes) std::abort();
    }
    std::vector<uint8_t> raw(data, data + size);
    std::vector<uint8_t> round;
    if (!engine::base64Decode(engine::base64Encode(raw), round) || round != raw) std::abort();
    return 0;
}
