/*
 * Turns PNG and JPEG bytes into tightly packed RGBA pixels and writes such pixels back as PNG.
 * Decoding first checks the byte count, the leading bytes and the size declared in the header, and
 * only then runs SDL_image and checks the real size. Encoding goes through a small SDL stream that
 * writes into a byte vector, so files are touched only by the wrappers that take a name or path.
 * Failures return false and leave the output empty.
 */
#include "Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

// Pictures may be decoded on several threads; call_once lets one of them do the setup while the
// others wait.
void initDecoders() {
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

// Each byte is widened before shifting, since a top byte of 0x80 or more would not fit a signed
// int. The bytes 00 00 01 00 give 256.
uint32_t bigEndian32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }
uint32_t bigEndian16(const uint8_t* p) { return (uint32_t(p[0]) << 8) | p[1]; }

enum class PictureKind { Png, Jpeg, Other };

PictureKind kindOf(const uint8_t* data, size_t size) {
    static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size >= 8 && std::memcmp(data, kPngSignature, 8) == 0) return PictureKind::Png;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return PictureKind::Jpeg;
    return PictureKind::Other;
}

// Reads the declared size from a PNG or JPEG header, so a small file that claims a huge picture is
// refused before the decoder allocates for it. False when no size can be read.
bool declaredSize(PictureKind kind, const uint8_t* data, size_t size, uint32_t& width, uint32_t& height) {
    if (kind == PictureKind::Png) {
        // After the 8-byte signature come a 4-byte length and the chunk name at 12, then width at
        // 16 and height at 20, so 24 bytes are needed.
        if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
        width = bigEndian32(data + 16);
        height = bigEndian32(data + 20);
        return true;
    }
    if (kind != PictureKind::Jpeg) return false;
    // Skips the two-byte start marker, then walks from segment to segment until a frame header
    // turns up. The loop condition guarantees that a marker and its length can be read.
    size_t pos = 2;
    while (pos + 4 <= size) {
        if (data[pos] != 0xFF) return false;
        const uint8_t marker = data[pos + 1];
        if (marker == 0xFF) {  // fill byte
            ++pos;
            continue;
        }
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {  // markers without length
            pos += 2;
            continue;
        }
        const uint32_t length = bigEndian16(data + pos + 2);
        // Start-of-frame markers carry the size; C4 (Huffman), C8 and CC (arithmetic tables) do not.
        const bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            // A frame header holds marker (2), length (2), sample precision (1), height (2) and
            // width (2), which makes 9 bytes, with height before width.
            if (pos + 9 > size) return false;
            height = bigEndian16(data + pos + 5);
            width = bigEndian16(data + pos + 7);
            return true;
        }
        // The length counts its own two bytes, so a smaller value is malformed. A segment at 2
        // with length 16 puts the next marker at 2 + 2 + 16 = 20.
        if (length < 2) return false;
        pos += 2 + length;
    }
    return false;
}

// Takes 64-bit values so that a PNG's full 32-bit sizes compare without turning negative. A side
// of 0 is refused as well.
bool sizeAllowed(uint64_t width, uint64_t height, int maxSide = kMaxImageSide) {
    return width > 0 && height > 0 && width <= uint64_t(maxSide) && height <= uint64_t(maxSide);
}

// An SDL stream that appends to a byte vector (for encoding to memory).
struct VectorStream {
    std::vector<uint8_t>* bytes;
    size_t position;
};

Sint64 streamSize(SDL_RWops* rw) { return Sint64(static_cast<VectorStream*>(rw->hidden.unknown.data1)->bytes->size()); }

// Any whence other than CUR or END counts from the start. The position may pass the end, and the
// next write then fills the gap with zeros.
Sint64 streamSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    auto* s = static_cast<VectorStream*>(rw->hidden.unknown.data1);
    Sint64 base = 0;
    if (whence == RW_SEEK_CUR) base = Sint64(s->position);
    if (whence == RW_SEEK_END) base = Sint64(s->bytes->size());
    const Sint64 target = base + offset;
    if (target < 0) return -1;
    s->position = size_t(target);
    return target;
}

size_t streamRead(SDL_RWops*, void*, size_t, size_t) { return 0; }

size_t streamWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    auto* s = static_cast<VectorStream*>(rw->hidden.unknown.data1);
    const size_t bytes = size * count;
    // Grows the vector only by what passes its end: with 10 bytes and position 6, writing 4
    // overwrites in place, and writing 6 grows it to 12.
    if (s->position + bytes > s->bytes->size()) s->bytes->resize(s->position + bytes);
    std::memcpy(s->bytes->data() + s->position, data, bytes);
    s->position += bytes;
    // SDL expects the number of items written, not of bytes.
    return count;
}

// Frees just the stream object; the VectorStream and its bytes belong to the encoder and its
// caller.
int streamClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

}  // namespace

bool decodeImage(const uint8_t* data, size_t size, Image& out, int maxSide) {
    // A caller may ask for a lower limit, but values above kMaxImageSide are cut to it.
    maxSide = std::min(maxSide, kMaxImageSide);
    // Emptied first, so a caller's earlier picture does not survive a failed decode.
    out = Image{};
    if (!data || size == 0) {
        log("Image: no bytes to decode");
        return false;
    }
    if (size > kMaxImageBytes) {
        log("Image: %zu bytes is more than the %zu a picture may have", size, kMaxImageBytes);
        return false;
    }
    // Only the two formats the game uses reach a decoder: the others' loaders allocated gigabytes
    // for a 70-byte file or leaked on every call.
    const PictureKind kind = kindOf(data, size);
    if (kind == PictureKind::Other) {
        log("Image: %zu bytes are not a PNG or JPEG picture; refused", size);
        return false;
    }
    uint32_t claimedWidth = 0, claimedHeight = 0;
    if (!declaredSize(kind, data, size, claimedWidth, claimedHeight)) {
        log("Image: cannot decode %zu bytes: no picture size in the header", size);
        return false;
    }
    if (!sizeAllowed(claimedWidth, claimedHeight, maxSide)) {
        log("Image: a %ux%u picture is larger than %d pixels a side", claimedWidth, claimedHeight, maxSide);
        return false;
    }
    initDecoders();
    SDL_RWops* stream = SDL_RWFromConstMem(data, static_cast<int>(size));
    SDL_Surface* decoded = kind == PictureKind::Png ? IMG_LoadPNG_RW(stream) : IMG_LoadJPG_RW(stream);
    // The loaders leave the stream open, so it is closed here whether or not decoding worked. It
    // reads the caller's bytes in place, without a copy.
    SDL_RWclose(stream);
    if (!decoded) {
        log("Image: cannot decode %zu bytes: %s", size, IMG_GetError());
        return false;
    }
    // The earlier check saw only the header's claim; this one tests what the decoder produced.
    if (!sizeAllowed(uint64_t(decoded->w), uint64_t(decoded->h), maxSide)) {
        log("Image: a %dx%d picture is larger than %d pixels a side", decoded->w, decoded->h, maxSide);
        SDL_FreeSurface(decoded);
        return false;
    }
    // RGBA32 means the bytes R, G, B, A in memory order on any platform, which is the layout
    // encodePNG expects back.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) {
        log("Image: cannot convert the picture to RGBA: %s", SDL_GetError());
        return false;
    }
    out.width = rgba->w;
    out.height = rgba->h;
    const size_t rowBytes = size_t(rgba->w) * 4;
    out.pixels.resize(rowBytes * size_t(rgba->h));
    SDL_LockSurface(rgba);
    // Copied row by row because the surface's pitch may be wider than the packed rows of the
    // result.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(out.pixels.data() + size_t(y) * rowBytes, static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch), rowBytes);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

bool decodeImageFile(const std::string& name, Image& out) {
    out = Image{};
    const std::string path = FileUtils::getInstance().fullPathForFilename(name);
    if (path.empty()) {
        log("Image: no picture file %s", name.c_str());
        return false;
    }
    const std::vector<uint8_t> bytes = FileUtils::getInstance().getDataFromFile(path);
    if (bytes.empty()) {
        log("Image: %s is empty or unreadable", name.c_str());
        return false;
    }
    return decodeImage(bytes.data(), bytes.size(), out);
}

bool encodePNG(const Image& image, std::vector<uint8_t>& out) {
    out.clear();
    // Negative sides count as 0 and are refused. The byte count must match exactly, because SDL
    // reads the pixels straight from this buffer by width and height.
    if (!sizeAllowed(uint64_t(image.width > 0 ? image.width : 0), uint64_t(image.height > 0 ? image.height : 0)) ||
        image.pixels.size() != size_t(image.width) * size_t(image.height) * 4) {
        log("Image: cannot encode a %dx%d picture with %zu bytes of pixels", image.width, image.height,
            image.pixels.size());
        return false;
    }
    initDecoders();
    // SDL only reads from the pixels, but its API takes them writable.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels.data()), image.width,
                                                              image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log("Image: cannot wrap the pixels: %s", SDL_GetError());
        return false;
    }
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream) {
        SDL_FreeSurface(surface);
        return false;
    }
    // Lives on the stack, so the stream must be closed before this function returns.
    VectorStream target{&out, 0};
    stream->size = streamSize;
    stream->seek = streamSeek;
    stream->read = streamRead;
    stream->write = streamWrite;
    stream->close = streamClose;
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->hidden.unknown.data1 = &target;
    // The final 1 makes SDL_image close the stream, which ends in streamClose, so it is not closed
    // again here.
    const int result = IMG_SavePNG_RW(surface, stream, 1);
    // The surface only borrowed the pixels, so freeing it leaves the image intact.
    SDL_FreeSurface(surface);
    if (result != 0) {
        log("Image: cannot encode PNG: %s", IMG_GetError());
        // Drops the bytes written before the failure.
        out.clear();
        return false;
    }
    return true;
}

bool savePNG(const Image& image, const std::string& path) {
    std::vector<uint8_t> bytes;
    // A failed encode stops here, so an existing file at the path is not overwritten.
    return encodePNG(image, bytes) && FileUtils::getInstance().writeDataToFile(bytes, path);
}

// Releases SDL's thread-local data, such as its error text, for the calling thread, so it belongs
// at the end of a thread that decoded pictures.
void endDecoderThread() { SDL_TLSCleanup(); }

}  // namespace engine
