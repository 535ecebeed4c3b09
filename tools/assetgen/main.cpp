// quillaby-assetgen: writes the show's data folder (textures/, meshes/, music/ and the font).
// The build runs it twice, once per step (--art, --music), so a change to one leaves the other.
#include "art/art.h"
#include "music/music.h"

#include <cstdio>
#include <cstring>
#include <string>

static void PrintUsage(std::FILE* to)
{
    std::fputs("usage: quillaby-assetgen --out DIR [--art] [--music]\n"
               "       quillaby-assetgen --contact-sheet FILE.png\n"
               "       quillaby-assetgen --music-wav FILE.wav\n"
               "With --out and neither step named, both steps run.\n",
               to);
}

int main(int argc, char** argv)
{
    std::string outDir, contactSheet, musicWav;
    bool art = false, music = false;
    // A flag that needs a value counts only when another argument follows. Otherwise it falls to
    // the error branch and exits with 2.
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(a, "--help") == 0) { PrintUsage(stdout); return 0; }
        else if (std::strcmp(a, "--art") == 0) art = true;
        else if (std::strcmp(a, "--music") == 0) music = true;
        else if (std::strcmp(a, "--out") == 0 && hasValue) outDir = argv[++i];
        else if (std::strcmp(a, "--contact-sheet") == 0 && hasValue) contactSheet = argv[++i];
        else if (std::strcmp(a, "--music-wav") == 0 && hasValue) musicWav = argv[++i];
        else {
            std::fprintf(stderr, "quillaby-assetgen: unknown or incomplete argument '%s'\n", a);
            PrintUsage(stderr);
            return 2;
        }
    }
    // A run with no output named is a usage error.
    if (outDir.empty() && contactSheet.empty() && musicWav.empty()) { PrintUsage(stderr); return 2; }
    // With neither step named, both steps run.
    if (!art && !music) art = music = true;

    bool ok = true;
    // Each call comes before `&& ok`, so every requested job runs even after an earlier one fails.
    // Any failure still makes the exit code 1.
    if (!outDir.empty() && art) ok = GenerateArt(outDir) && ok;
    if (!outDir.empty() && music) ok = GenerateMusic(outDir) && ok;
    if (!contactSheet.empty()) ok = WriteContactSheet(contactSheet) && ok;
    if (!musicWav.empty()) ok = WriteMusicWav(musicWav) && ok;
    return ok ? 0 : 1;
}
