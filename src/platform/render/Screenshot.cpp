/*
 * Encodes an RGBA picture as PNG straight into an open file. WritePng checks the size and opens
 * the file, stb hands the encoded bytes to WriteBytes, and a short write sets a flag that WritePng
 * reads after closing. It returns true only when the encoding, the writes, the flush and the close
 * all succeeded.
 */
#include "platform/render/Screenshot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/core/Log.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace droplet {

namespace {

// Where stb's encoder writes, and whether every byte got there.
struct PngFile {
    std::FILE* file = nullptr;
    bool failed = false;
};

void WriteBytes(void* context, void* data, int size) {
    auto* out = static_cast<PngFile*>(context);
    // The callback returns nothing to stb, so a failure can only be remembered in the context.
    if (size > 0 && std::fwrite(data, 1, static_cast<size_t>(size), out->file) != static_cast<size_t>(size))
        out->failed = true;
}

}  // namespace

bool Screenshot::WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // Widening to size_t before multiplying keeps the byte count out of int range limits; 2 by 2
    // pixels need 16 bytes.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
        Log::Write("Screenshot: no picture to write to " + path);
        return false;
    }
    PngFile out;
    out.file = std::fopen(path.c_str(), "wb");
    if (!out.file) {
        Log::Write("Screenshot: cannot write " + path + ": " + std::strerror(errno));
        return false;
    }
    bool encoded = stbi_write_png_to_func(WriteBytes, &out, width, height, 4, rgba.data(), width * 4) != 0;
    // A full disk shows at the flush or the close, if not before.
    if (std::fflush(out.file) != 0) out.failed = true;
    // Read before fclose, which may overwrite the flush's errno.
    int error = errno;
    if (std::fclose(out.file) != 0) out.failed = true;
    if (!encoded || out.failed) {
        Log::Write("Screenshot: could not write all of " + path + (out.failed ? ": " + std::string(std::strerror(error)) : ""));
        return false;
    }
    return true;
}

}  // namespace droplet
