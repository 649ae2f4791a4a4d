/*
 * Saves a finished picture or a block of bytes, and both writers go through the same steps: open
 * the temporary file, fill it, close it, then hand it to the shared rename helper. Pictures are
 * streamed through libpng one row at a time, so only a single converted row is held besides the
 * picture itself. A failure returns false with the reason in error, after an attempt to delete the
 * partial file.
 */
#include "Output.h"

#include <png.h>

#include <cstdio>
#include <filesystem>

namespace artgen {

namespace {

std::string temporaryName(const std::string& path) { return path + ".part"; }

bool moveIntoPlace(const std::string& temp, const std::string& path, std::string& error) {
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        // The message is built before the clean-up, because remove reuses ec and would overwrite
        // the reason for the failed rename.
        error = "cannot rename " + temp + ": " + ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

// libpng reports errors by longjmp back to the setjmp here; the function
// keeps no state of its own across it.
bool encode(png_structp png, png_infop info, FILE* file, const Image& img, bool opaque, png_byte* row) {
    // A libpng error in any later call lands here with a non-zero value. The row buffer and the
    // file belong to writePng, so leaving early loses nothing.
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(img.width()), static_cast<png_uint_32>(img.height()), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    const int channels = opaque ? 3 : 4;
    const std::vector<uint32_t>& px = img.pixels();
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            // The low byte is red: 0x80402010 gives 16, 32, 64 and, with four channels, alpha 128.
            const uint32_t v = px[static_cast<size_t>(y) * img.width() + x];
            png_byte* out = row + static_cast<size_t>(x) * channels;
            out[0] = v & 0xff;
            out[1] = (v >> 8) & 0xff;
            out[2] = (v >> 16) & 0xff;
            if (channels == 4) out[3] = static_cast<png_byte>(v >> 24);
        }
        png_write_row(png, row);
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

bool writePng(const std::string& path, const Image& img, std::string& error) {
    const std::string temp = temporaryName(path);
    FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) {
        error = "cannot write " + temp;
        return false;
    }
    const bool opaque = img.isOpaque();
    // Four bytes per pixel are enough for both layouts; opaque rows use three of them.
    std::vector<png_byte> row(static_cast<size_t>(img.width()) * 4);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info && encode(png, info, file, img, opaque, row.data());
    png_destroy_write_struct(&png, &info);
    // Closing flushes the last buffered bytes, so a full disk may show up only here.
    if (std::fclose(file) != 0) ok = false;
    if (!ok) {
        error = "cannot encode " + path;
        std::remove(temp.c_str());
        return false;
    }
    return moveIntoPlace(temp, path, error);
}

bool writeBytes(const std::string& path, const std::vector<unsigned char>& bytes, std::string& error) {
    const std::string temp = temporaryName(path);
    FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) {
        error = "cannot write " + temp;
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that the file is closed even after a short write.
    if (std::fclose(file) != 0 || !written) {
        error = "cannot write " + temp;
        std::remove(temp.c_str());
        return false;
    }
    return moveIntoPlace(temp, path, error);
}

}  // namespace artgen
