// JPEG encoding and decoding through libjpeg-turbo, with an error manager that returns to the
// caller instead of calling exit() as the library's default does.
#include "writers/jpeg_writer.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace {

// Binds libjpeg's error manager to a jump target and a message buffer. Because mgr is the first
// member, the pointer libjpeg keeps in cinfo.err can be cast back to the whole ErrorTrap in
// ErrorExit.
struct ErrorTrap {
    jpeg_error_mgr mgr;  // first member: libjpeg hands back a pointer to it
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's fatal-error handler. It formats the pending message into the trap, then
// longjmps to the setjmp in EncodeJpeg or DecodeJpeg, so it never returns to the library.
void ErrorExit(j_common_ptr info)
{
    auto* trap = reinterpret_cast<ErrorTrap*>(info->err);
    (*info->err->format_message)(info, trap->message);
    std::longjmp(trap->jump, 1);
}

// Warnings and trace messages go through output_message; an empty handler keeps them off stderr.
void SilentMessage(j_common_ptr) {}

} // namespace

std::vector<std::uint8_t> EncodeJpeg(std::span<const std::uint8_t> rgb, int width, int height,
                                     const JpegOptions& options)
{
    // 65500 is the largest dimension libjpeg accepts. The span must hold at least width*height*3
    // bytes, and any extra bytes are ignored; a 4x2 picture, for example, needs 24.
    if (width < 1 || height < 1 || width > 65500 || height > 65500 ||
        rgb.size() < std::size_t(width) * std::size_t(height) * 3) {
        std::fprintf(stderr, "EncodeJpeg: bad picture %dx%d with %zu bytes\n", width, height, rgb.size());
        return {};
    }
    jpeg_compress_struct cinfo;
    ErrorTrap trap;
    // The error manager is installed before jpeg_create_compress, which can itself raise errors
    // through it.
    cinfo.err = jpeg_std_error(&trap.mgr);
    trap.mgr.error_exit = ErrorExit;
    trap.mgr.output_message = SilentMessage;
    // Locals that live across setjmp must not be modified after it; keep them in one volatile spot.
    unsigned char* volatile outBuffer = nullptr;
    unsigned long outSize = 0;
    // A one-row scratch buffer for the grayscale path; it is empty when RGB rows are passed
    // straight through.
    std::vector<std::uint8_t> grey(options.grayscale ? std::size_t(width) : 0);
    // setjmp returns 0 on the first pass and nonzero when ErrorExit jumps back. The failure branch
    // releases both the compressor and any output buffer the memory destination has allocated.
    if (setjmp(trap.jump)) {
        std::fprintf(stderr, "EncodeJpeg: %s\n", trap.message);
        jpeg_destroy_compress(&cinfo);
        std::free(outBuffer);
        return {};
    }
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    // With a null buffer, the memory destination allocates its own and reports the final pointer
    // and size through buffer and outSize when compression finishes.
    jpeg_mem_dest(&cinfo, &buffer, &outSize);
    outBuffer = buffer;
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = options.grayscale ? 1 : 3;
    cinfo.in_color_space = options.grayscale ? JCS_GRAYSCALE : JCS_RGB;
    // jpeg_set_defaults depends on in_color_space, so it comes after it. It also resets sampling
    // factors, which is why the 4:4:4 override comes afterwards.
    jpeg_set_defaults(&cinfo);
    // Quality is clamped to 1..100, so 0 becomes 1 and 120 becomes 100. TRUE limits quantisation
    // values to baseline range.
    jpeg_set_quality(&cinfo, options.quality < 1 ? 1 : options.quality > 100 ? 100 : options.quality, TRUE);
    // Builds Huffman tables for this picture in an extra pass, which gives a smaller file than the
    // default tables.
    cinfo.optimize_coding = TRUE;
    // By default luma is sampled 2x2, which is 4:2:0. Setting every factor to 1 gives 4:4:4. A
    // grayscale file has only one component, so the override is skipped.
    if (options.fullChroma && !options.grayscale) {
        for (int c = 0; c < cinfo.num_components; ++c) {
            cinfo.comp_info[c].h_samp_factor = 1;
            cinfo.comp_info[c].v_samp_factor = 1;
        }
    }
    if (options.progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // Each input row starts next_scanline*width*3 bytes in.
        const std::uint8_t* row = rgb.data() + std::size_t(cinfo.next_scanline) * std::size_t(width) * 3;
        JSAMPROW rowPointer;
        if (options.grayscale) {
            // Only the red byte is kept, so pixel (200,10,30) becomes 200.
            for (int x = 0; x < width; ++x) grey[std::size_t(x)] = row[x * 3];
            rowPointer = grey.data();
        } else {
            // JSAMPROW is a non-const pointer type, so the const input row needs a cast.
            rowPointer = const_cast<JSAMPROW>(row);
        }
        jpeg_write_scanlines(&cinfo, &rowPointer, 1);
    }
    jpeg_finish_compress(&cinfo);
    // jpeg_mem_dest may have reallocated the buffer while writing; its final address is in buffer.
    std::vector<std::uint8_t> out(buffer, buffer + outSize);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

DecodedJpeg DecodeJpeg(std::span<const std::uint8_t> bytes)
{
    DecodedJpeg result;
    jpeg_decompress_struct cinfo;
    ErrorTrap trap;
    cinfo.err = jpeg_std_error(&trap.mgr);
    trap.mgr.error_exit = ErrorExit;
    trap.mgr.output_message = SilentMessage;
    if (setjmp(trap.jump)) {
        jpeg_destroy_decompress(&cinfo);
        DecodedJpeg failed;
        // A fresh result is returned so that width, height or pixels already filled into result do
        // not accompany the error. An empty message falls back to a generic text.
        failed.error = trap.message[0] ? trap.message : "decoder error";
        return failed;
    }
    jpeg_create_decompress(&cinfo);
    // Empty input is reported with its own message before the memory source is set up.
    if (bytes.empty()) {
        jpeg_destroy_decompress(&cinfo);
        result.error = "empty input";
        return result;
    }
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    // TRUE makes a stream that holds only tables, with no image, an error.
    jpeg_read_header(&cinfo, TRUE);
    // Asking for RGB output makes grayscale files decode to 3 bytes per pixel as well. components
    // still reports the file's own count, for example 1.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    result.width = int(cinfo.output_width);
    result.height = int(cinfo.output_height);
    result.components = cinfo.num_components;
    result.progressive = cinfo.progressive_mode != 0;
    result.rgb.resize(std::size_t(result.width) * std::size_t(result.height) * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        // Rows are decoded straight into result.rgb, one scanline per call, at offset
        // output_scanline*width*3.
        JSAMPROW row = result.rgb.data() + std::size_t(cinfo.output_scanline) * std::size_t(result.width) * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return result;
}
