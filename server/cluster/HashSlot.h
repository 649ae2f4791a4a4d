// Which of a cluster's 16384 slots a key belongs to: CRC16 (XMODEM) of the key, or of its hash tag
// when it has one (the text between the first "{" and the next "}", if that is not empty), modulo
// 16384. Keys that share a tag share a slot, which is why all of a room's keys live on one node.
#pragma once
#include <cstdint>
#include <string_view>

namespace server::cluster {

inline constexpr int kSlotCount = 16384;

uint16_t crc16(std::string_view data);
std::string_view hashTagOf(std::string_view key);
int keyHashSlot(std::string_view key);

}  // namespace server::cluster
