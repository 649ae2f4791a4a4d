/*
 * Turns bytes into Base64 text and back. Both directions gather three bytes in one 24-bit number,
 * seen as four 6-bit values. The encoder looks those values up in the alphabet; the decoder uses a
 * reverse table built once from the same alphabet, so the two cannot disagree.
 */
#include "Base64.h"

#include <array>

namespace engine {
namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Negative codes cannot clash with the sextet values 0 to 63 held in the same table.
constexpr int8_t kInvalid = -1;
constexpr int8_t kPadding = -2;
constexpr int8_t kSpace = -3;

std::array<int8_t, 256> makeDecodeTable() {
    std::array<int8_t, 256> table{};
    table.fill(kInvalid);
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    table['='] = kPadding;
    for (unsigned char c : {' ', '\t', '\r', '\n'}) table[c] = kSpace;
    return table;
}

}  // namespace

std::string base64Encode(const uint8_t* data, size_t size) {
    std::string out;
    // Rounds up to whole groups: 4 bytes need 6 / 3 * 4 = 8 characters.
    out.reserve((size + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        const uint32_t v = (uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8) | data[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    const size_t rest = size - i;
    // One leftover byte gives two characters and "==", two give three and "=": the bytes 4D 61
    // become "TWE=". The absent bytes count as zero bits.
    if (rest > 0) {
        uint32_t v = uint32_t(data[i]) << 16;
        if (rest == 2) v |= uint32_t(data[i + 1]) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string base64Encode(const std::vector<uint8_t>& data) { return base64Encode(data.data(), data.size()); }

bool base64Decode(const std::string& text, std::vector<uint8_t>& out) {
    static const std::array<int8_t, 256> table = makeDecodeTable();
    out.clear();
    out.reserve(text.size() / 4 * 3);
    uint32_t group = 0;
    int inGroup = 0;   // sextets (data or padding) collected in the current group of four
    int padding = 0;   // '=' seen in the current group
    bool finished = false;  // a padded group ended the data
    for (const char ch : text) {
        // The cast keeps bytes above 127 from becoming negative indexes where char is signed.
        const int8_t code = table[static_cast<unsigned char>(ch)];
        if (code == kSpace) continue;
        // After a padded group only whitespace may follow, not even another '='.
        if (code == kInvalid || finished) {
            out.clear();
            return false;
        }
        if (code == kPadding) {
            // Padding may only fill the last one or two places of a group.
            if (inGroup < 2) {
                out.clear();
                return false;
            }
            ++padding;
            // Shifting in zeros keeps the real bytes where a full group has them, so the same
            // shifts below fit all three lengths.
            group <<= 6;
        } else {
            if (padding > 0) {  // data after '=' inside a group
                out.clear();
                return false;
            }
            group = (group << 6) | static_cast<uint32_t>(code);
        }
        if (++inGroup == 4) {
            out.push_back(static_cast<uint8_t>(group >> 16));
            if (padding < 2) out.push_back(static_cast<uint8_t>(group >> 8));
            if (padding < 1) out.push_back(static_cast<uint8_t>(group));
            finished = padding > 0;
            group = 0;
            inGroup = 0;
            padding = 0;
        }
    }
    if (inGroup != 0) {  // unpadded or truncated input
        out.clear();
        return false;
    }
    return true;
}

}  // namespace engine
