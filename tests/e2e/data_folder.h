// A data folder of its own for one run of the program: the build's textures/, meshes/,
// cgeffects/ and music/ linked in file by file, so that a test can replace or remove one file
// (a broken picture, a short track) without touching the build's data.
#pragma once
#include "e2e/child_process.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace e2e {

class DataFolder {
public:
    // A fresh folder `name` under the test's working folder; `linked` false leaves it empty.
    explicit DataFolder(const std::string& name, bool linked = true) : root_(FreshFolder(name))
    {
        namespace fs = std::filesystem;
        if (!linked) return;
        for (const char* folder : {"textures", "meshes", "cgeffects", "music"}) {
            const fs::path from = fs::path(QUILLABY_BINARY_DIR) / folder;
            fs::create_directories(root_ / folder);
            if (!fs::is_directory(from)) continue;
            for (const auto& entry : fs::directory_iterator(from))
                fs::create_symlink(entry.path(), root_ / folder / entry.path().filename());
        }
    }

    std::string Path() const { return root_.string(); }
    std::string Path(const std::string& relative) const { return (root_ / relative).string(); }

    // The bytes of a data file as the build made it.
    static std::string BuildFile(const std::string& relative)
    {
        return ReadFile((std::filesystem::path(QUILLABY_BINARY_DIR) / relative).string());
    }

    void Replace(const std::string& relative, const std::string& bytes) const
    {
        Remove(relative);
        std::ofstream(root_ / relative, std::ios::binary) << bytes;
    }

    void Remove(const std::string& relative) const { std::filesystem::remove(root_ / relative); }

private:
    std::filesystem::path root_;
};

// The show's track, relative to a data folder.
inline const char* const kTrack = "music/[kTRACK] Quillaby.mp3";

}  // namespace e2e
