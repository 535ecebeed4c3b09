// The MP3 writer's round trip: what mpg123 decodes (gapless, as the show plays it) must line up
// sample for sample with what went in, in length and in the position of every click.
#include "writers/mp3_writer.h"

#include <gtest/gtest.h>
#include <mpg123.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

struct Decoded {
    long rate = 0;
    int channels = 0;
    std::vector<float> samples;  // interleaved
};

// Decodes a whole stream with mpg123 the way the player does: gapless on, float output.
Decoded DecodeWithMpg123(const std::vector<std::uint8_t>& mp3)
{
    Decoded d;
    mpg123_handle* mh = mpg123_new(nullptr, nullptr);
    EXPECT_NE(mh, nullptr);
    if (!mh) return d;
    mpg123_param(mh, MPG123_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0);
    mpg123_format_none(mh);
    mpg123_format(mh, 44100, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    mpg123_open_feed(mh);
    mpg123_feed(mh, mp3.data(), mp3.size());
    unsigned char buf[16384];
    for (;;) {
        size_t got = 0;
        int rc = mpg123_read(mh, buf, sizeof buf, &got);
        if (rc == MPG123_NEW_FORMAT) {
            int enc = 0;
            mpg123_getformat(mh, &d.rate, &d.channels, &enc);
        }
        const float* f = reinterpret_cast<const float*>(buf);
        d.samples.insert(d.samples.end(), f, f + got / sizeof(float));
        if (rc == MPG123_NEED_MORE || rc == MPG123_DONE || (rc != MPG123_OK && rc != MPG123_NEW_FORMAT)) break;
    }
    mpg123_delete(mh);
    return d;
}

// A train of single-sample clicks over silence; the right channel's clicks are offset so that
// a channel swap would show.
constexpr int kClickSpacing = 4410;
constexpr int kRightOffset = 777;

std::vector<std::size_t> ClickPositions(std::size_t frames, int channel)
{
    std::vector<std::size_t> at;
    for (std::size_t p = 0; p < frames; p += kClickSpacing) {
        const std::size_t q = p + (channel == 1 ? kRightOffset : 0);
        if (q < frames) at.push_back(q);
    }
    return at;
}

template <typename Sample>
std::vector<Sample> ClickTrain(std::size_t frames, int channels, Sample full)
{
    std::vector<Sample> pcm(frames * channels, Sample(0));
    for (int c = 0; c < channels; ++c)
        for (std::size_t p : ClickPositions(frames, c)) pcm[p * channels + c] = full;
    return pcm;
}

// Where the decoded click actually peaks, searched near where it was rendered.
std::size_t PeakNear(const Decoded& d, std::size_t expected, int channel)
{
    const std::size_t frames = d.samples.size() / d.channels;
    const std::size_t lo = expected > 400 ? expected - 400 : 0;
    const std::size_t hi = std::min(frames, expected + 400);
    std::size_t best = lo;
    for (std::size_t i = lo; i < hi; ++i)
        if (std::fabs(d.samples[i * d.channels + channel]) > std::fabs(d.samples[best * d.channels + channel]))
            best = i;
    return best;
}

void ExpectClicksInPlace(const Decoded& d, std::size_t frames, int channels)
{
    ASSERT_EQ(d.rate, 44100);
    ASSERT_EQ(d.channels, channels);
    ASSERT_EQ(d.samples.size(), frames * channels) << "decoded length differs from the input";
    for (int c = 0; c < channels; ++c)
        for (std::size_t p : ClickPositions(frames, c))
            EXPECT_NEAR(static_cast<double>(PeakNear(d, p, c)), static_cast<double>(p), 3.0)
                << "channel " << c << ", click rendered at " << p;
}

TEST(Mp3Writer, StereoPcmRoundTripKeepsLengthAndClickPositions)
{
    const std::size_t frames = 44100 * 2 + 1234;  // not a whole number of MP3 frames
    const auto pcm = ClickTrain<std::int16_t>(frames, 2, 30000);
    std::vector<std::uint8_t> mp3;
    std::string error;
    ASSERT_TRUE(EncodeMp3(pcm.data(), frames, {}, mp3, &error)) << error;
    // The Info frame comes first, so decoders can drop the encoder delay and padding.
    ASSERT_GT(mp3.size(), 200u);
    EXPECT_EQ(mp3[0], 0xFF);
    const std::string head(mp3.begin(), mp3.begin() + 200);
    EXPECT_NE(head.find("Info"), std::string::npos);
    EXPECT_NE(head.find("LAME"), std::string::npos);
    ExpectClicksInPlace(DecodeWithMpg123(mp3), frames, 2);
}

TEST(Mp3Writer, FloatAndMonoInputRoundTrip)
{
    const std::size_t frames = 44100 + 99;
    {
        const auto pcm = ClickTrain<float>(frames, 2, 0.9f);
        std::vector<std::uint8_t> mp3;
        ASSERT_TRUE(EncodeMp3(pcm.data(), frames, {}, mp3));
        ExpectClicksInPlace(DecodeWithMpg123(mp3), frames, 2);
    }
    {
        const auto pcm = ClickTrain<float>(frames, 1, 0.9f);
        std::vector<std::uint8_t> mp3;
        Mp3Options mono;
        mono.channels = 1;
        mono.bitrateKbps = 128;
        ASSERT_TRUE(EncodeMp3(pcm.data(), frames, mono, mp3));
        ExpectClicksInPlace(DecodeWithMpg123(mp3), frames, 1);
    }
}

TEST(Mp3Writer, WritesFileAndReportsFailures)
{
    const std::size_t frames = 2000;
    const auto pcm = ClickTrain<std::int16_t>(frames, 2, 20000);
    const auto path = std::filesystem::temp_directory_path() / "quillaby_mp3_writer_test.mp3";
    std::string error;
    ASSERT_TRUE(WriteMp3(path.string(), pcm.data(), frames, {}, &error)) << error;
    EXPECT_GT(std::filesystem::file_size(path), 0u);
    std::filesystem::remove(path);

    EXPECT_FALSE(WriteMp3("/nonexistent-folder/x.mp3", pcm.data(), frames, {}, &error));
    EXPECT_NE(error.find("/nonexistent-folder/x.mp3"), std::string::npos);

    std::vector<float> withNan(2 * frames, 0.0f);
    withNan[2 * 1500 + 1] = std::nanf("");
    std::vector<std::uint8_t> refused;
    EXPECT_FALSE(EncodeMp3(withNan.data(), frames, {}, refused, &error));
    EXPECT_NE(error.find("sample 1500 (channel 1)"), std::string::npos) << error;

    Mp3Options bad;
    bad.channels = 3;
    std::vector<std::uint8_t> mp3;
    EXPECT_FALSE(EncodeMp3(pcm.data(), frames, bad, mp3, &error));
    bad = {};
    bad.bitrateKbps = 1;  // not an MP3 bit rate
    EXPECT_FALSE(EncodeMp3(pcm.data(), frames, bad, mp3, &error)) << "LAME accepted 1 kbit/s";
}

}  // namespace
