// PNG frames through libpng, video through ffmpeg (a child process started with an argument
// vector, no shell, fed raw RGBA on its standard input).
#include "platform/frame_capture.h"

#include <fcntl.h>
#include <png.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// What ffmpeg writes for each video extension: its format name (the temporary file has no
// telling extension) and the codecs that container takes.
struct Container {
    const char* extension;
    const char* format;
    std::vector<std::string> video;
    std::vector<std::string> audio;
};

// The film grain makes every frame hard to compress: at x264's "medium" the encoder alone needed
// about 68 ms of processor time per frame of the opening, more than drawing it. "veryfast" takes
// 27 ms for a file 4 % smaller and about 1 dB lower PSNR at the same quality setting.
const std::vector<std::string> kH264 = {"-c:v", "libx264", "-preset", "veryfast", "-crf", "18", "-pix_fmt", "yuv420p"};
const std::vector<std::string> kAac = {"-c:a", "aac", "-b:a", "192k"};

const Container kContainers[] = {
    {".mp4", "mp4", kH264, kAac},
    {".mkv", "matroska", kH264, kAac},
    {".mov", "mov", kH264, kAac},
    {".avi", "avi", kH264, {"-c:a", "libmp3lame", "-b:a", "192k"}},
    {".webm",
     "webm",
     {"-c:v", "libvpx-vp9", "-crf", "30", "-b:v", "0", "-deadline", "good", "-cpu-used", "4", "-row-mt", "1",
      "-pix_fmt", "yuv420p"},
     {"-c:a", "libopus", "-b:a", "160k"}},
};

// A hidden name beside `target` for its unfinished contents.
std::string PartialName(const fs::path& target)
{
    return (target.parent_path() / ("." + target.filename().string() + ".part-" + std::to_string(::getpid()))).string();
}

// PNG frames are compressed and written on a thread of their own, so the next frame renders
// meanwhile. At most kFramesAhead frames wait; a frame that cannot be written is reported on
// stderr by the writer, the frames behind it are dropped, and the capture has failed.
class PngFrameWriter {
public:
    ~PngFrameWriter() { Finish(); }

    void Start(const std::string& folder, int width, int height)
    {
        Finish();
        folder_ = folder;
        width_ = width;
        height_ = height;
        failed_ = false;
        stopping_ = false;
        thread_ = std::thread([this] { Run(); });
    }

    // Queues a copy of the frame as number `number`; waits while kFramesAhead frames wait. False
    // once a frame has failed.
    bool Submit(const std::uint8_t* rgba, int number)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return failed_ || queue_.size() < kFramesAhead; });
        if (failed_) return false;
        std::vector<std::uint8_t> pixels;
        if (!spare_.empty()) {
            pixels = std::move(spare_.back());
            spare_.pop_back();
        }
        pixels.assign(rgba, rgba + std::size_t(width_) * height_ * 4);
        queue_.push_back({number, std::move(pixels)});
        changed_.notify_all();
        return true;
    }

    // Writes what waits and stops the thread. False when a frame failed. Safe to call twice.
    bool Finish()
    {
        if (thread_.joinable()) {
            {
                std::lock_guard lock(mutex_);
                stopping_ = true;
            }
            changed_.notify_all();
            thread_.join();
        }
        return !failed_;
    }

private:
    struct Frame {
        int number;
        std::vector<std::uint8_t> rgba;
    };
    static constexpr std::size_t kFramesAhead = 2;

    void Run()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping, nothing left
            Frame frame = std::move(queue_.front());
            lock.unlock();
            const bool ok = WriteFrame(frame);
            lock.lock();
            queue_.pop_front();
            if (!ok) {
                failed_ = true;
                queue_.clear();  // nothing after a frame that is missing
            }
            spare_.push_back(std::move(frame.rgba));
            changed_.notify_all();
        }
    }

    // The frame under a hidden name beside its own, renamed once complete.
    bool WriteFrame(const Frame& frame) const
    {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%06d.png", frame.number);
        const fs::path final = fs::path(folder_) / name;
        const std::string partial = PartialName(final);
        errno = 0;
        const bool ok = WritePngRgba(partial, frame.rgba.data(), width_, height_) &&
                        std::rename(partial.c_str(), final.c_str()) == 0;
        const int error = errno;
        if (ok) return true;
        std::remove(partial.c_str());
        std::fprintf(stderr, "quillaby: cannot write capture frame %d to %s: %s\n", frame.number, folder_.c_str(),
                     error ? std::strerror(error) : "write error");
        return false;
    }

    std::string folder_;
    int width_ = 0, height_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Frame> queue_;                       // the frame being written stays at the front
    std::vector<std::vector<std::uint8_t>> spare_;  // buffers of written frames, for reuse
    bool failed_ = false, stopping_ = false;
};

struct Capture {
    bool open = false;
    CaptureOptions options;
    const Container* container = nullptr;  // a video; null for PNG frames
    std::string partial;                   // the video's temporary file
    int frames = 0;
    bool failed = false;
    pid_t ffmpeg = -1;
    int pipe = -1;
};

Capture gCapture;
PngFrameWriter gPngWriter;

std::string Lower(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

const Container* ContainerOf(const std::string& output)
{
    const std::string extension = Lower(fs::path(output).extension().string());
    for (const Container& c : kContainers)
        if (extension == c.extension) return &c;
    return nullptr;
}

bool StartFfmpeg(const CaptureOptions& o, const Container& container, const std::string& partial)
{
    int fds[2];
    if (::pipe(fds) != 0) {
        std::perror("quillaby: pipe");
        return false;
    }
    ::fcntl(fds[1], F_SETFD, FD_CLOEXEC);
    const std::string size = std::to_string(o.width) + "x" + std::to_string(o.height);
    const std::string rate = std::to_string(o.fps);
    std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-y",
                                     "-f", "rawvideo", "-pix_fmt", "rgba", "-s", size, "-r", rate,
                                     "-i", "-"};
    const bool audio = !o.audioFile.empty() && fs::exists(o.audioFile);
    if (audio) {
        char start[32];
        std::snprintf(start, sizeof start, "%.6f", o.audioStart);
        args.insert(args.end(), {"-ss", start, "-i", o.audioFile});
    }
    args.insert(args.end(), {"-map", "0:v:0"});
    args.insert(args.end(), container.video.begin(), container.video.end());
    if (audio) {
        // The music is padded with silence and cut where the frames end: the sound lasts as long
        // as the picture, whether the capture runs to its end or is cut short.
        args.insert(args.end(), {"-map", "1:a:0", "-af", "apad"});
        args.insert(args.end(), container.audio.begin(), container.audio.end());
        args.push_back("-shortest");
    }
    args.insert(args.end(), {"-f", container.format, partial});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // A process group of its own: the terminal's Ctrl-C reaches the show, which closes the
    // video; ffmpeg never sees it. The default signal dispositions, whatever the show set.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig : {SIGINT, SIGTERM, SIGPIPE}) sigaddset(&defaults, sig);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, "ffmpeg", &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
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

// Closes ffmpeg's input and waits for it; true when it finished its file.
bool WaitForFfmpeg()
{
    if (gCapture.pipe >= 0) ::close(gCapture.pipe);
    gCapture.pipe = -1;
    if (gCapture.ffmpeg <= 0) return false;
    int status = 0;
    pid_t r;
    while ((r = ::waitpid(gCapture.ffmpeg, &status, 0)) < 0 && errno == EINTR) {}
    gCapture.ffmpeg = -1;
    return r > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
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

CaptureKind ClassifyCaptureTarget(const std::string& output)
{
    std::error_code ec;
    if (output.empty()) return CaptureKind::Unknown;
    if (output.back() == '/' || fs::is_directory(output, ec)) return CaptureKind::Frames;
    if (ContainerOf(output)) return CaptureKind::Video;
    return fs::path(output).extension().empty() ? CaptureKind::Frames : CaptureKind::Unknown;
}

const char* VideoExtensions() { return ".mp4 .mkv .webm .mov .avi"; }

bool CaptureTargetUsable(const CaptureOptions& options)
{
    std::error_code ec;
    const fs::path target = options.output;
    if (ClassifyCaptureTarget(options.output) == CaptureKind::Video) {
        const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
        if (!fs::is_directory(folder, ec)) {
            std::fprintf(stderr, "quillaby: cannot write the video %s: its folder %s does not exist\n",
                         options.output.c_str(), folder.c_str());
            return false;
        }
        if (fs::is_directory(target, ec)) {
            std::fprintf(stderr, "quillaby: cannot write the video %s: it is a folder\n", options.output.c_str());
            return false;
        }
        return true;
    }
    if (fs::exists(target, ec) && !fs::is_directory(target, ec)) {
        std::fprintf(stderr, "quillaby: cannot make the capture folder %s: a file of that name exists\n",
                     options.output.c_str());
        return false;
    }
    return true;
}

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
    AbandonFrameCapture();
    gCapture = Capture{};
    gCapture.options = options;
    gCapture.container = ContainerOf(options.output);
    if (ClassifyCaptureTarget(options.output) != CaptureKind::Video) gCapture.container = nullptr;
    if (gCapture.container) {
        std::signal(SIGPIPE, SIG_IGN);  // a dead ffmpeg is a write error, not the end of us
        gCapture.partial = PartialName(options.output);
        if (!StartFfmpeg(options, *gCapture.container, gCapture.partial)) return false;
    } else {
        std::error_code ec;
        fs::create_directories(options.output, ec);
        if (ec || !fs::is_directory(options.output)) {
            std::fprintf(stderr, "quillaby: cannot make the capture folder %s: %s\n", options.output.c_str(),
                         ec ? ec.message().c_str() : "not a folder");
            return false;
        }
        gPngWriter.Start(options.output, options.width, options.height);
    }
    gCapture.open = true;
    return true;
}

bool CaptureFrame(const std::uint8_t* rgba)
{
    if (!gCapture.open || gCapture.failed) return false;
    const CaptureOptions& o = gCapture.options;
    if (!gCapture.container) {
        // The writer reports a frame it cannot write itself.
        if (!gPngWriter.Submit(rgba, gCapture.frames)) {
            gCapture.failed = true;
            return false;
        }
        ++gCapture.frames;
        return true;
    }
    if (!WriteAll(gCapture.pipe, rgba, std::size_t(o.width) * o.height * 4)) {
        const int error = errno;
        std::fprintf(stderr, "quillaby: cannot write capture frame %d to %s: %s\n", gCapture.frames, o.output.c_str(),
                     error ? std::strerror(error) : "write error");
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
    bool ok = gPngWriter.Finish() && !gCapture.failed;
    if (gCapture.container) {
        if (!WaitForFfmpeg()) {
            std::fprintf(stderr, "quillaby: ffmpeg failed writing %s\n", gCapture.options.output.c_str());
            ok = false;
        }
        if (ok && std::rename(gCapture.partial.c_str(), gCapture.options.output.c_str()) != 0) {
            std::fprintf(stderr, "quillaby: cannot put the video in place as %s: %s\n", gCapture.options.output.c_str(),
                         std::strerror(errno));
            ok = false;
        }
        if (!ok) std::remove(gCapture.partial.c_str());
    }
    gCapture.failed = !ok;
    return ok;
}

void AbandonFrameCapture()
{
    if (!gCapture.open) return;
    gCapture.open = false;
    gPngWriter.Finish();  // frames already captured are whole files; what waits is written
    if (gCapture.container) {
        if (gCapture.ffmpeg > 0) ::kill(gCapture.ffmpeg, SIGKILL);
        WaitForFfmpeg();
        std::remove(gCapture.partial.c_str());
    }
}

bool FrameCaptureOpen() { return gCapture.open; }

int CapturedFrames() { return gCapture.frames; }
