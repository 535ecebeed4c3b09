// Scrambled JPEG fixtures (see picture_fixtures.h).
#include "picture_fixtures.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "writers/scramble.h"

namespace testpics {

std::string ScratchDir()
{
    // Death tests run the test again in a child process, which must find the parent's files:
    // the folder is handed down in the environment, and only its creator removes it.
    // Never destroyed, so the removal at exit still has the name.
    static const std::string* dir = new std::string([] {
        if (const char* inherited = std::getenv("QUILLABY_RENDER_SCRATCH")) return std::string(inherited);
        auto path = std::filesystem::temp_directory_path() / ("quillaby_render_" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        setenv("QUILLABY_RENDER_SCRATCH", path.c_str(), 1);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(ScratchDir(), ignored);
        });
        return path.string();
    }());
    return *dir;
}

std::vector<std::uint8_t> EncodePicture(int width, int height, const std::function<Rgb(int x, int y)>& colourAt,
                                        const JpegOptions& options)
{
    std::vector<std::uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Rgb c = colourAt(x, y);
            for (int k = 0; k < 3; ++k) rgb[(static_cast<size_t>(y) * width + x) * 3 + k] = c[k];
        }
    return EncodeJpeg(rgb, width, height, options);
}

std::string WriteScrambled(const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    const std::string path = ScratchDir() + "/" + name;
    WriteScrambledFile(path, bytes);
    return path;
}

std::string WritePicture(const std::string& name, int width, int height,
                         const std::function<Rgb(int x, int y)>& colourAt, const JpegOptions& options)
{
    return WriteScrambled(name, EncodePicture(width, height, colourAt, options));
}

}  // namespace testpics
