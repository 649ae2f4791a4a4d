/*
 * Maps a key to its cluster slot: the hash tag is picked out first, then hashed byte by byte
 * through a table built at compile time.
 */
#include "server/cluster/HashSlot.h"

#include <array>

namespace server::cluster {

namespace {

// CRC16-CCITT (XMODEM): polynomial 0x1021, initial value 0, no reflection.
constexpr std::array<uint16_t, 256> makeTable() {
    std::array<uint16_t, 256> table{};
    for (int i = 0; i < 256; ++i) {
        uint16_t crc = static_cast<uint16_t>(i << 8);
        // For i = 1 seven shifts bring the bit to 0x8000 and the eighth folds in the polynomial,
        // so entry 1 is 0x1021.
        for (int bit = 0; bit < 8; ++bit) crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
        table[i] = crc;
    }
    return table;
}

constexpr std::array<uint16_t, 256> kTable = makeTable();

}  // namespace

uint16_t crc16(std::string_view data) {
    uint16_t crc = 0;
    for (unsigned char c : data) crc = static_cast<uint16_t>((crc << 8) ^ kTable[((crc >> 8) ^ c) & 0xff]);
    return crc;
}

std::string_view hashTagOf(std::string_view key) {
    const size_t open = key.find('{');
    if (open == std::string_view::npos) return key;
    const size_t close = key.find('}', open + 1);
    // An empty pair ends the search: "{}{a}" is hashed whole, not by "a".
    if (close == std::string_view::npos || close == open + 1) return key;
    return key.substr(open + 1, close - open - 1);
}

int keyHashSlot(std::string_view key) { return crc16(hashTagOf(key)) % kSlotCount; }

}  // namespace server::cluster
