// The JPEG writer and the XOR scrambling: what the generator writes must come back through
// unscramble + decode as the same picture, in every file form the loaders have to accept.
#include "writers/jpeg_writer.h"
#include "writers/scramble.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// A smooth colour picture (JPEG keeps it well) with a distinct top row, so flips show.
std::vector<std::uint8_t> TestPicture(int w, int h)
{
    std::vector<std::uint8_t> rgb(std::size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &rgb[(std::size_t(y) * w + x) * 3];
            p[0] = std::uint8_t(255 * x / (w - 1));
            p[1] = std::uint8_t(255 * y / (h - 1));
            p[2] = 128;
        }
    return rgb;
}

double MeanAbsError(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) sum += std::abs(int(a[i]) - int(b[i]));
    return sum / double(a.size());
}

struct FormCase {
    const char* name;
    JpegOptions options;
};

class JpegRoundTrip : public testing::TestWithParam<FormCase> {};

TEST_P(JpegRoundTrip, ScrambledFileDecodesToThePicture)
{
    const FormCase& c = GetParam();
    const int w = 64, h = 32;
    const auto picture = TestPicture(w, h);
    const auto jpeg = EncodeJpeg(picture, w, h, c.options);
    ASSERT_FALSE(jpeg.empty());

    auto stored = Scrambled(jpeg);
    ASSERT_NE(stored, jpeg) << "the key must change the bytes";
    ScrambleBytes(stored);  // unscramble, as the loader's byte source does
    ASSERT_EQ(stored, jpeg);

    const DecodedJpeg decoded = DecodeJpeg(stored);
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    EXPECT_EQ(decoded.width, w);
    EXPECT_EQ(decoded.height, h);
    EXPECT_EQ(decoded.components, 3);
    EXPECT_EQ(decoded.progressive, c.options.progressive);
    EXPECT_LT(MeanAbsError(decoded.rgb, picture), 3.0);
    // Top row first: the top-left pixel is dark in red and green, the bottom-right is bright.
    EXPECT_LT(decoded.rgb[1], 20);
    EXPECT_GT(decoded.rgb[decoded.rgb.size() - 2], 235);
}

INSTANTIATE_TEST_SUITE_P(Forms, JpegRoundTrip,
    testing::Values(FormCase{"Baseline420", {92, false, false, false}},
                    FormCase{"Baseline444", {95, false, true, false}},
                    FormCase{"Progressive444", {92, true, true, false}},
                    FormCase{"Progressive420", {90, true, false, false}}),
    [](const testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

TEST(JpegWriter, FullChromaKeepsSharpColourEdgesThatSubsamplingBlurs)
{
    // One-pixel red/green stripes: 4:2:0 averages the chroma of neighbouring columns.
    const int w = 32, h = 32;
    std::vector<std::uint8_t> stripes(std::size_t(w) * h * 3);
    for (int i = 0; i < w * h; ++i) {
        const bool red = (i % w) % 2 == 0;
        stripes[std::size_t(i) * 3 + 0] = red ? 255 : 0;
        stripes[std::size_t(i) * 3 + 1] = red ? 0 : 255;
    }
    const auto full = DecodeJpeg(EncodeJpeg(stripes, w, h, {95, false, true, false}));
    const auto sub = DecodeJpeg(EncodeJpeg(stripes, w, h, {95, false, false, false}));
    ASSERT_TRUE(full.ok() && sub.ok());
    EXPECT_LT(MeanAbsError(full.rgb, stripes), 0.5 * MeanAbsError(sub.rgb, stripes));
}

TEST(JpegWriter, GreyscaleFixtureHasOneComponent)
{
    const auto picture = TestPicture(16, 16);
    const auto decoded = DecodeJpeg(EncodeJpeg(picture, 16, 16, {90, false, false, true}));
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    EXPECT_EQ(decoded.components, 1);
}

TEST(JpegWriter, RefusesBadInputAndDecoderReportsDamage)
{
    const auto picture = TestPicture(16, 16);
    EXPECT_TRUE(EncodeJpeg(picture, 0, 16).empty());
    EXPECT_TRUE(EncodeJpeg(picture, 32, 16).empty());  // too few bytes for the size

    auto jpeg = EncodeJpeg(picture, 16, 16);
    ASSERT_FALSE(jpeg.empty());
    EXPECT_FALSE(DecodeJpeg({}).ok());
    EXPECT_FALSE(DecodeJpeg(std::span(jpeg).first(20)).ok());  // headers cut short
    EXPECT_FALSE(DecodeJpeg(Scrambled(jpeg)).ok());             // still scrambled: no SOI marker
}

TEST(JpegWriter, IndependentDecoderReadsBothForms)
{
    const auto picture = TestPicture(64, 64);
    for (bool progressive : {false, true}) {
        const std::string path = testing::TempDir() + (progressive ? "writer_prog_" : "writer_base_") + std::to_string(::getpid()) + ".jpg";
        ASSERT_TRUE(WritePlainFile(path, EncodeJpeg(picture, 64, 64, {92, progressive, true, false})));
        const std::string command = "djpeg -outfile /dev/null '" + path + "' 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << path;
        std::remove(path.c_str());
    }
}

} // namespace
