// PNG frames through libpng, video through ffmpeg (a child process started with an argument
// vector, no shell, fed raw RGBA on its standard input).
#include "platform/frame_capture.h"

#include <png.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

extern char** environ;

namespace {

struct Capture {
    bool open = false;
    CaptureOptions options;
    bool video = false;
    int frames = 0;
    bool failed = false;
    pid_t ffmpeg = -1;
    int pipe = -1;
};

Capture gCapture;

bool EndsWith(const std::string& s, const char* tail)
{
    const std::size_t n = std::strlen(tail);
    if (s.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != tail[i]) return false;
    return true;
}

bool StartFfmpeg(const CaptureOptions& o)
{
    int fds[2];
    if (::pipe(fds) != 0) {
        std::perror("quillaby: pipe");
        return false;
    }
    const std::string size = std::to_string(o.width) + "x" + std::to_string(o.height);
    const std::string rate = std::to_string(o.fps);
    std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-y",
                                     "-f", "rawvideo", "-pix_fmt", "rgba", "-s", size, "-r", rate,
                                     "-i", "-"};
    const bool audio = !o.audioFile.empty() && std::filesystem::exists(o.audioFile);
    if (audio) args.insert(args.end(), {"-i", o.audioFile});
    args.insert(args.end(), {"-map", "0:v:0"});
    if (audio) args.insert(args.end(), {"-map", "1:a:0", "-c:a", "aac", "-b:a", "192k", "-shortest"});
    args.insert(args.end(), {"-c:v", "libx264", "-preset", "medium", "-crf", "18", "-pix_fmt", "yuv420p",
                             o.output});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, "ffmpeg", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    if (rc != 0) {
        std::fprintf(stderr, "quillaby: cannot start ffmpeg: %s\n", std::strerror(rc));
        ::close(fds[1]);
        return false;
    }
    gCapture.ffmpeg = pid;
    gCapture.pipe = fds[1];
    return true;
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

}  // namespace

bool CaptureIsVideo(const std::string& output) { return EndsWith(output, ".mp4") || EndsWith(output, ".mkv"); }

bool WritePngRgba(const std::string& path, const std::uint8_t* rgba, int width, int height)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_compression_level(png, 1);  // speed over size: a capture writes thousands of frames
    // The frame's alpha means nothing on screen: the file is opaque RGB.
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(rgba + std::size_t(y) * width * 4));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

bool OpenFrameCapture(const CaptureOptions& options)
{
    gCapture = Capture{};
    gCapture.options = options;
    gCapture.video = CaptureIsVideo(options.output);
    if (gCapture.video) {
        std::signal(SIGPIPE, SIG_IGN);  // a dead ffmpeg is a write error, not the end of us
        if (!StartFfmpeg(options)) return false;
    } else {
        std::error_code ec;
        std::filesystem::create_directories(options.output, ec);
        if (ec || !std::filesystem::is_directory(options.output)) {
            std::fprintf(stderr, "quillaby: cannot make the capture folder %s: %s\n", options.output.c_str(),
                         ec ? ec.message().c_str() : "not a folder");
            return false;
        }
    }
    gCapture.open = true;
    return true;
}

bool CaptureFrame(const std::uint8_t* rgba)
{
    if (!gCapture.open || gCapture.failed) return false;
    const CaptureOptions& o = gCapture.options;
    bool ok;
    if (gCapture.video) {
        ok = WriteAll(gCapture.pipe, rgba, std::size_t(o.width) * o.height * 4);
    } else {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%06d.png", gCapture.frames);
        ok = WritePngRgba((std::filesystem::path(o.output) / name).string(), rgba, o.width, o.height);
    }
    if (!ok) {
        std::fprintf(stderr, "quillaby: cannot write capture frame %d to %s\n", gCapture.frames, o.output.c_str());
        gCapture.failed = true;
        return false;
    }
    ++gCapture.frames;
    return true;
}

bool CloseFrameCapture()
{
    if (!gCapture.open) return !gCapture.failed;
    gCapture.open = false;
    bool ok = !gCapture.failed;
    if (gCapture.video) {
        ::close(gCapture.pipe);
        int status = 0;
        while (::waitpid(gCapture.ffmpeg, &status, 0) < 0 && errno == EINTR) {}
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "quillaby: ffmpeg failed writing %s\n", gCapture.options.output.c_str());
            ok = false;
        }
    }
    return ok;
}

int CapturedFrames() { return gCapture.frames; }
