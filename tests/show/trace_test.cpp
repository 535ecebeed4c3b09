// The trace line: exact numbers, the field set, the parts' local times by class name.
#include "show/frame_driver.h"
#include "core/show_part.h"
#include "show/trace.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// A part whose class name and local time come straight from its constructor, so the trace's
// localTime object can be checked by name.
class FakePart : public ShowPart {
public:
    FakePart(const char* name, double time) : name_(name), time_(time) {}
    void SetLocalTime(double& time) override { time_ = time; }
    void Draw(double&, RenderTarget&, ShowContext&, FrameInput&) override {}
    void Load(ShowContext&) override {}
    const char* ClassName() const override { return name_; }
    double LocalTime() const override { return time_; }

private:
    const char* name_;
    double time_;
};

TEST(Trace, NumbersReadBackExactly)
{
    EXPECT_EQ(TraceLine::Number(0.1), "0.1");
    // Number gives the shortest text that reads back to the same double; 0.1 + 0.2 needs 17
    // digits.
    EXPECT_EQ(TraceLine::Number(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(TraceLine::Number(-8.9), "-8.9");
    // Float arguments are formatted as floats, which is why 0.1f prints as "0.1" and not as its
    // widened double value.
    EXPECT_EQ(TraceLine::Number(2.0f), "2");
    EXPECT_EQ(TraceLine::Number(0.1f), "0.1");  // the float's own shortest form
    // Infinity has no form in JSON, so it is written as null.
    EXPECT_EQ(TraceLine::Number(1.0 / 0.0), "null");
    TraceLine line;
    line.Add("a", 1);
    line.Add("b", true);
    line.Add("c", "x\"y");
    // Finish closes fields in the order they were added and escapes the embedded quote.
    EXPECT_EQ(line.Finish(), "{\"a\":1,\"b\":true,\"c\":\"x\\\"y\"}");
}

TEST(Trace, FrameLineHoldsClockFlagsCameraAndLocalTimes)
{
    FakePart crystal("CrystalPart", -8.9), garden("HangingGardenPart", 0.0);
    partTable.draw[0] = &crystal;
    partTable.draw[1] = &garden;
    handOverFlags.blobPrepare = 1;
    clockState.framesRun = 7;
    clockState.showClock = 1.5;

    const std::string path = "trace_test.jsonl";
    ASSERT_TRUE(OpenTrace(path));
    TraceFrame();
    CloseTrace();
    // The globals are restored before reading, so a failed expectation cannot leave them set for
    // later tests.
    partTable.draw[0] = partTable.draw[1] = nullptr;
    handOverFlags = HandOverFlags();

    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    // Substrings are matched because the line holds more fields than these.
    for (const char* part : {"{\"frame\":7,\"showClock\":1.5,", "\"camera\":{\"eye\":[0,2,0],\"target\":[0,0,0],\"up\":[0,0,1]}",
                             "\"hangingActive\":false", "\"blobPrepare\":true", "\"tentacleLate\":false",
                             "\"localTime\":{\"CrystalPart\":-8.9,\"HangingGardenPart\":0}}"})
        EXPECT_NE(line.find(part), std::string::npos) << part << " in " << line;
    // A single TraceFrame writes exactly one line.
    EXPECT_FALSE(std::getline(in, line));  // one line per frame
}

TEST(Trace, AWriteErrorIsReportedAndTheTraceFails)
{
    // Opening /dev/full succeeds, but each write to it fails with "No space left on device", which
    // drives the error path.
    ASSERT_TRUE(OpenTrace("/dev/full"));
    EXPECT_FALSE(TraceFailed());
    testing::internal::CaptureStderr();
    TraceFrame();
    // The second failed frame must not print a second message.
    TraceFrame();  // reported once
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(TraceFailed());
    EXPECT_EQ(err, "quillaby: cannot write the trace /dev/full: No space left on device\n");
    // CloseTrace reports the earlier failure by returning false.
    EXPECT_FALSE(CloseTrace());
}

}  // namespace
