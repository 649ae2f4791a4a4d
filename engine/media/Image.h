// Picture decoding and PNG encoding on plain RGBA8 pixels (rows top to bottom, 4 bytes a pixel).
// Pictures come from outside too (photos from the cloud, other players and the social network,
// pictures inside particle files), so decoding takes PNG and JPEG only, up to kMaxImageBytes of
// input, and refuses the size the header declares before any pixel is allocated. Anything else is
// a false result and one log line, never a crash.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes: R, G, B, A
};

constexpr size_t kMaxImageBytes = 16u << 20;
constexpr int kMaxImageSide = 8192;

// `maxSide`: the largest width or height the caller accepts (at most kMaxImageSide).
bool decodeImage(const uint8_t* data, size_t size, Image& out, int maxSide = kMaxImageSide);
// `name` is resolved like any resource (FileUtils), or used as it is when absolute.
bool decodeImageFile(const std::string& name, Image& out);
// A thread of our own that decoded pictures calls this before it ends: the decoder keeps
// per-thread error text that is otherwise never freed.
void endDecoderThread();

bool encodePNG(const Image& image, std::vector<uint8_t>& out);
// Encodes and writes atomically (FileUtils rules: a relative path lands in the writable folder).
bool savePNG(const Image& image, const std::string& path);

}  // namespace engine
