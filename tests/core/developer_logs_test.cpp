// The load statistics report (byte for byte) and the performance log (sampling, smoothing,
// file layout), including the silent handling of files that cannot be opened.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/load_statistics.h"
#include "core/perf_log.h"

namespace {

// Binary mode keeps line endings as written, so the text can be compared byte for byte with
// kReport.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The process id in the name keeps test processes running in parallel from sharing a file.
std::filesystem::path TempPath(const char* name)
{
    return std::filesystem::temp_directory_path() /
           (std::string("quillaby_core_") + std::to_string(::getpid()) + "_" + name);
}

const std::vector<LoadRecord> kLoads = {
    {"textures/b.jpg", 3, 256, 128, kLoadKindTexture},
    {"meshes/house.3ds", 200, 0, 0, kLoadKindModel},
    {"textures/a.jpg", 4, 64, 64, kLoadKindTexture},
    {"textures/b.jpg", 7, 256, 128, kLoadKindTexture},  // the same picture in a second slot
};

// The first half lists pictures and models in load order. Its byte total counts every picture
// record at 3 bytes a pixel, so b.jpg counts twice and the model adds nothing: (2·256·128 +
// 64·64)·3 = 208896. The load time is printed with six significant digits. The sorted half keeps
// duplicates under "JPG Sorted", lists each name once after that, and "Total sorted" counts the
// distinct names.
const char* const kReport =
    "\n"
    "-- JPG LIST\n"
    "textures/b.jpg (256,128) @ 3 position. \n"
    "textures/a.jpg (64,64) @ 4 position. \n"
    "textures/b.jpg (256,128) @ 7 position. \n"
    "\n"
    "-- 3DS LIST\n"
    "meshes/house.3ds 200 position. \n"
    "\n"
    "Total : 4 files,  208896 bytes\n"
    "Loadtime :1.23457\n"
    "\n"
    "-- JPG Sorted\n"
    "Name  : textures/a.jpg\n"
    "Name  : textures/b.jpg\n"
    "Name  : textures/b.jpg\n"
    "\n"
    "-- JPG LIST\n"
    "Name  : textures/a.jpg\n"
    "Name  : textures/b.jpg\n"
    "\n"
    "-- 3DS LIST\n"
    "Name  : meshes/house.3ds\n"
    "\n"
    "Total sorted : 3";

TEST(LoadStatistics, ReportListsDuplicatesOnceAfterSortingAndCountsOnlyPictureBytes)
{
    std::ostringstream out;
    WriteLoadStatistics(out, kLoads, 1.23456789);
    EXPECT_EQ(out.str(), kReport);
}

// The sort compares bytes, so "Tex" sorts before "tex" ('T' is below 't'), and "tex" sorts before
// "tex_a" because it is a shorter prefix. The default stream format prints 1234567 as 1.23457e+06.
TEST(LoadStatistics, SortIsByteWiseWithShorterPrefixFirstAndMovesKindsWithNames)
{
    const std::vector<LoadRecord> loads = {
        {"tex_b", 1, 1, 1, kLoadKindTexture}, {"Tex", 2, 0, 0, kLoadKindModel},
        {"tex", 3, 1, 1, kLoadKindTexture},   {"tex_a", 4, 1, 1, kLoadKindTexture},
        {"tex", 5, 0, 0, kLoadKindModel},
    };
    std::ostringstream out;
    WriteLoadStatistics(out, loads, 1234567.0);
    const std::string text = out.str();
    EXPECT_NE(text.find("Loadtime :1.23457e+06\n"), std::string::npos);
    const std::string sorted = text.substr(text.find("-- JPG Sorted"));
    EXPECT_EQ(sorted,
              "-- JPG Sorted\n"
              "Name  : tex\n"
              "Name  : tex_a\n"
              "Name  : tex_b\n"
              "\n"
              "-- JPG LIST\n"
              "Name  : tex\n"
              "Name  : tex_a\n"
              "Name  : tex_b\n"
              "\n"
              "-- 3DS LIST\n"  // "tex" as a model follows "tex" the picture: not listed again
              "Name  : Tex\n"
              "\n"
              "Total sorted : 4");
}

TEST(LoadStatistics, WritesTheCollectedListToTheOpenedFileAndClosesIt)
{
    const std::filesystem::path path = TempPath("loadlist.txt");
    {
        std::ofstream old(path);
        old << "an old report that must be replaced";
    }
    // loadList is global, so it is saved and restored straight after writing, before any check, so
    // later tests see it unchanged.
    const std::vector<LoadRecord> saved = loadList;
    loadList.clear();
    for (const LoadRecord& r : kLoads)
        AddLoadRecord(r.name, r.slot, r.width, r.height, r.kind);
    // The one-argument WriteLoadStatistics writes to loadListStream and closes it. The old text
    // being gone shows the file is replaced, not appended to.
    OpenLoadList(path.c_str());
    WriteLoadStatistics(1.23456789);
    loadList = saved;
    EXPECT_FALSE(loadListStream.is_open());
    EXPECT_EQ(ReadFile(path), kReport);
    std::filesystem::remove(path);
}

TEST(LoadStatistics, UnopenableFileIsSilent)
{
    // The parent folder does not exist, so opening fails, and writing afterwards must neither
    // throw nor create the file.
    const std::filesystem::path path = TempPath("no_such_folder") / "list.txt";
    OpenLoadList(path.c_str());
    EXPECT_FALSE(loadListStream.is_open());
    WriteLoadStatistics(0.5);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(PerfLog, SamplesPerTenthAreSmoothedForwardAndWrittenAsLines)
{
    auto context = std::make_unique<ShowContext>();
    const std::filesystem::path path = TempPath("perf.log");
    // One second gives ten samples, one per tenth. Their times are counted in floating point, so
    // sample 7 has the time 0.7000000000000001 rather than exactly 0.7.
    OpenPerfLog(*context, path.c_str(), 1.0);
    ASSERT_EQ(context->perfSamples.size(), 10u);
    EXPECT_DOUBLE_EQ(context->perfSamples[7].time, 0.7000000000000001);

    // Each frame goes to the tenth its time falls in: 0.05 and 0.07 land in sample 0, 0.55 in
    // sample 5 and 0.95 in sample 9. A time of 1.0 would be sample 10 and a negative time lies
    // before sample 0, so both are dropped.
    RecordPerfSample(*context, 60.0, 0.05, 0);
    RecordPerfSample(*context, 50.0, 0.07, 1);   // same tenth: overwrites
    RecordPerfSample(*context, 42.0, 0.55, 0);
    RecordPerfSample(*context, 30.0, 0.95, 2);
    RecordPerfSample(*context, 99.0, 1.0, 9);    // past the end of the log
    RecordPerfSample(*context, 77.0, -0.5, 9);   // before the start
    WritePerfLog(*context);
    EXPECT_FALSE(context->perfStream.is_open());
    EXPECT_TRUE(context->perfSamples.empty());

    std::istringstream lines(ReadFile(path));
    std::vector<std::string> text;
    for (std::string line; std::getline(lines, line);)
        text.push_back(line);
    // The file holds a count line, then three lines per sample: time, fps and the value passed
    // last to RecordPerfSample.
    ASSERT_EQ(text.size(), 1u + 3u * 10u);
    EXPECT_EQ(text[0], "10");
    EXPECT_EQ(text[1], "0.07");  // sample 0: the later frame of its tenth
    EXPECT_EQ(text[2], "50");
    EXPECT_EQ(text[3], "1");
    EXPECT_EQ(text[4], "0.1");   // sample 1: no frame started, fps 0
    EXPECT_EQ(text[5], "0");
    EXPECT_EQ(text[28], "0.95");  // the last three samples are not smoothed
    EXPECT_EQ(text[29], "30");
    EXPECT_EQ(text[30], "2");

    // Samples 3..6 are smoothed in ascending order, each with its already smoothed left
    // neighbours: fps before smoothing is 50, 0, 0, 0, 0, 42, 0, 0, 0, 30.
    const double f3 = (2 * 50.0 + 3 * 42.0) / 42;
    // Each sample becomes a weighted sum of itself and three neighbours on each side, with weights
    // 2, 3, 6, 20, 6, 3, 2 out of 42. For sample 4 that is 6·f3 (the already smoothed sample 3)
    // plus 6·42 (the raw sample 5).
    const double f4 = (6 * f3 + 6 * 42.0) / 42;
    const double f5 = (3 * f3 + 6 * f4 + 20 * 42.0) / 42;
    const double f6 = (2 * f3 + 3 * f4 + 6 * f5 + 2 * 30.0) / 42;
    const double expected[4] = {f3, f4, f5, f6};
    for (int i = 3; i <= 6; ++i)
        EXPECT_NEAR(std::stod(text[1 + 3 * i + 1]), expected[i - 3], 1e-4) << "sample " << i;
    std::filesystem::remove(path);
}

TEST(PerfLog, UnopenableFileIsSilentAndKeepsSampling)
{
    auto context = std::make_unique<ShowContext>();
    const std::filesystem::path path = TempPath("no_such_folder") / "perf.log";
    // The full duration gives 3100 samples, 310 s at ten a second. Time 309.95 lands in sample
    // 3099, while 310.0 would be sample 3100, outside the log. Sampling goes on without a file,
    // and writing creates none.
    OpenPerfLog(*context, path.c_str(), kPerfLogDuration);
    EXPECT_EQ(context->perfSamples.size(), 3100u);
    RecordPerfSample(*context, 60.0, 309.95, 0);
    RecordPerfSample(*context, 60.0, 310.0, 0);  // frames after 310 s are not recorded
    EXPECT_EQ(context->perfSamples[3099].fps, 60.0);
    WritePerfLog(*context);
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
