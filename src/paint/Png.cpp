/*
 * Moves pictures between memory, PNG bytes and files through libspng. The file functions only add
 * reading and writing around the two in-memory ones. Each conversion owns a context of its own,
 * and a failing libspng call becomes an exception carrying the step's name and the library's error
 * text.
 */
#include "paint/Png.hpp"

#include <spng.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace pigmavel::paint {
namespace {

// Lets unique_ptr release the context on every way out, including a throw from Check.
struct ContextFree {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
using Context = std::unique_ptr<spng_ctx, ContextFree>;

void Check(int result, const char* what) {
    if (result != 0) {
        throw std::runtime_error(std::string("PNG: ") + what + ": " + spng_strerror(result));
    }
}

} // namespace

std::vector<unsigned char> EncodePng(const TPicture& picture) {
    const Context context(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!context) {
        throw std::runtime_error("PNG: cannot make an encoder");
    }
    // Has to come before encoding: it makes libspng collect the output in a buffer of its own,
    // which is fetched below.
    Check(spng_set_option(context.get(), SPNG_ENCODE_TO_BUFFER, 1), "encoder option");
    spng_ihdr header{};
    header.width = static_cast<std::uint32_t>(picture.width);
    header.height = static_cast<std::uint32_t>(picture.height);
    header.bit_depth = 8;
    header.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    Check(spng_set_ihdr(context.get(), &header), "header");
    Check(spng_encode_image(context.get(), picture.pixels.data(), picture.pixels.size(),
                            SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE),
          "encoding");
    std::size_t length = 0;
    int error = 0;
    void* buffer = spng_get_png_buffer(context.get(), &length, &error);
    Check(error, "buffer");
    // libspng hands over a malloc'ed buffer, so it is held for std::free in case the copy into the
    // vector throws.
    const std::unique_ptr<unsigned char, decltype(&std::free)> owned(
        static_cast<unsigned char*>(buffer), &std::free);
    return std::vector<unsigned char>(owned.get(), owned.get() + length);
}

TPicture DecodePng(std::span<const unsigned char> bytes) {
    const Context context(spng_ctx_new(0));
    if (!context) {
        throw std::runtime_error("PNG: cannot make a decoder");
    }
    Check(spng_set_png_buffer(context.get(), bytes.data(), bytes.size()), "input");
    spng_ihdr header{};
    Check(spng_get_ihdr(context.get(), &header), "header");
    // Checked before the picture is allocated, since the header alone sets its size: 16384 x 16384
    // at four bytes a pixel is already 1 GiB.
    if (header.width > 16384 || header.height > 16384) {
        throw std::runtime_error("PNG: picture too large");
    }
    TPicture picture(static_cast<int>(header.width), static_cast<int>(header.height));
    std::size_t size = 0;
    Check(spng_decoded_image_size(context.get(), SPNG_FMT_RGBA8, &size), "size");
    // The decoder writes straight into the pixels, so its size must equal width * height * 4.
    if (size != picture.pixels.size()) {
        throw std::runtime_error("PNG: unexpected size");
    }
    Check(spng_decode_image(context.get(), picture.pixels.data(), size, SPNG_FMT_RGBA8, 0),
          "decoding");
    return picture;
}

void WritePngFile(const TPicture& picture, const std::string& path) {
    const std::vector<unsigned char> bytes = EncodePng(picture);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so the test after it also catches a failure of that
    // last write.
    file.close();
    if (!file) {
        throw std::runtime_error("cannot write " + path);
    }
}

TPicture ReadPngFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot read " + path);
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                           std::istreambuf_iterator<char>());
    return DecodePng(bytes);
}

} // namespace pigmavel::paint
