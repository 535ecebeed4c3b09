// libjpeg-turbo behind JpegDecoder: a source manager over JpegInputStream, and an error manager
// that jumps back out of libjpeg (setjmp/longjmp) instead of exiting the process.
#include "render/jpeg_decoder.h"

// clang-format off
#include <cstdio>   // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <csetjmp>
#include <cstring>

namespace {

constexpr int kInputBufferSize = 4096;  // bytes read from the stream at a time

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

struct SourceManager {
    jpeg_source_mgr pub;
    JpegInputStream* stream;
    JOCTET buffer[kInputBufferSize];
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings mean the data is damaged (corrupt entropy data, a premature end): a picture decoded
// past them would be partly grey, so they end the decode like errors do. Trace messages
// (level > 0) are ignored.
void EmitMessage(j_common_ptr cinfo, int level)
{
    if (level < 0) ErrorExit(cinfo);
}

void InitSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr cinfo)
{
    auto* src = reinterpret_cast<SourceManager*>(cinfo->src);
    bool atEnd = false;
    const int count = src->stream->Read(src->buffer, kInputBufferSize, &atEnd);
    if (count < 0) ERREXIT(cinfo, JERR_FILE_READ);
    if (count == 0) ERREXIT(cinfo, JERR_INPUT_EOF);  // the file ends inside the picture
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = static_cast<size_t>(count);
    return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count)
{
    auto* src = reinterpret_cast<SourceManager*>(cinfo->src);
    while (count > static_cast<long>(src->pub.bytes_in_buffer)) {
        count -= static_cast<long>(src->pub.bytes_in_buffer);
        FillInputBuffer(cinfo);
    }
    if (count > 0) {
        src->pub.next_input_byte += count;
        src->pub.bytes_in_buffer -= static_cast<size_t>(count);
    }
}

void TermSource(j_decompress_ptr) {}

}  // namespace

struct JpegDecoder::State {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    SourceManager src;
    bool created = false;
    bool started = false;
    bool failed = false;
    JpegInputStream* attached = nullptr;
};

JpegDecoder::JpegDecoder() : state(std::make_unique<State>())
{
    State& s = *state;
    std::memset(&s.cinfo, 0, sizeof s.cinfo);
    s.err.message[0] = '\0';
    s.cinfo.err = jpeg_std_error(&s.err.pub);
    s.err.pub.error_exit = ErrorExit;
    s.err.pub.emit_message = EmitMessage;
    if (setjmp(s.err.jump)) {
        s.failed = true;  // out of memory while creating: every later call fails
        return;
    }
    jpeg_create_decompress(&s.cinfo);
    s.created = true;
}

JpegDecoder::~JpegDecoder()
{
    if (state->created) jpeg_destroy_decompress(&state->cinfo);
    if (state->attached) state->attached->Detach();
}

int JpegDecoder::Open(JpegInputStream& source)
{
    State& s = *state;
    if (!s.created || s.failed) return 1;
    source.Attach();
    s.attached = &source;
    s.src.stream = &source;
    s.src.pub.init_source = InitSource;
    s.src.pub.fill_input_buffer = FillInputBuffer;
    s.src.pub.skip_input_data = SkipInputData;
    s.src.pub.resync_to_restart = jpeg_resync_to_restart;
    s.src.pub.term_source = TermSource;
    s.src.pub.bytes_in_buffer = 0;
    s.src.pub.next_input_byte = nullptr;
    s.cinfo.src = &s.src.pub;
    if (setjmp(s.err.jump)) {
        s.failed = true;
        return 2;
    }
    jpeg_read_header(&s.cinfo, TRUE);
    if (s.cinfo.image_width > static_cast<JDIMENSION>(kMaxJpegSide) ||
        s.cinfo.image_height > static_cast<JDIMENSION>(kMaxJpegSide)) {
        std::snprintf(s.err.message, sizeof s.err.message, "picture of %ux%u pixels is larger than %d",
                      s.cinfo.image_width, s.cinfo.image_height, kMaxJpegSide);
        s.failed = true;
        return 3;
    }
    s.cinfo.out_color_space = JCS_EXT_RGBX;  // 4 bytes per pixel; grey becomes r = g = b
    return 0;
}

int JpegDecoder::Width() const { return static_cast<int>(state->cinfo.image_width); }
int JpegDecoder::Height() const { return static_cast<int>(state->cinfo.image_height); }

bool JpegDecoder::Start()
{
    State& s = *state;
    if (!s.created || s.failed || !s.cinfo.src) return false;
    if (setjmp(s.err.jump)) {
        s.failed = true;
        return false;
    }
    jpeg_start_decompress(&s.cinfo);
    s.started = true;
    return true;
}

bool JpegDecoder::ReadRow(std::uint8_t* rgbx)
{
    State& s = *state;
    if (!s.started || s.failed || s.cinfo.output_scanline >= s.cinfo.output_height) return false;
    if (setjmp(s.err.jump)) {
        s.failed = true;
        return false;
    }
    JSAMPROW row = rgbx;
    return jpeg_read_scanlines(&s.cinfo, &row, 1) == 1;
}

const char* JpegDecoder::ErrorText() const { return state->err.message; }
