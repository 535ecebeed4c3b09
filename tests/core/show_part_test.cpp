// The part schedule: draw order, the shared frame-time reference (scaled by one part, seen
// scaled by the later ones), dormant parts, partsDrawnBits, the flag table, single-part mode.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/frame_input.h"
#include "core/show_context.h"
#include "core/show_part.h"
#include "gl_test_context.h"

namespace {

// This holds the names of the parts that drew, in call order. TestPart appends to it, and each
// test clears it first.
std::vector<std::string> drawLog;

// A part that runs while its gate flag is up, scales the frame time by its speed, advances its
// clock and reports as a drawing part does.
class TestPart final : public ShowPart {
public:
    // gate points at the HandOverFlags field that must be non-zero for the part to draw, and a
    // null gate draws every frame. speed multiplies the shared frame time, and bit is ORed into
    // partsDrawnBits.
    TestPart(const char* name, std::uint8_t HandOverFlags::*gate, double speed, std::uint8_t bit)
        : name_(name), gate_(gate), speed_(speed), bit_(bit) {}

    void SetLocalTime(double& time) override { localTime_ = time; }
    void Draw(double& frameTime, RenderTarget&, ShowContext& context, FrameInput& input) override
    {
        // The gate is checked before anything else, so a dormant part leaves the frame time, its
        // clock, aux and the drawn bits as they were.
        if (gate_ && !(handOverFlags.*gate_))
            return;
        // frameTime is a reference passed down the schedule. Scaling it here changes what every
        // later part receives and what the caller holds afterwards.
        frameTime *= speed_;
        localTime_ += frameTime;
        seenFrameTime = frameTime;
        // Each drawing part overwrites aux and frameInput, so after a frame they hold the last
        // drawing part's values.
        input.aux = localTime_;
        context.frameInput = &input;
        partsDrawnBits |= bit_;
        drawLog.push_back(name_);
    }
    void Load(ShowContext&) override {}
    const char* ClassName() const override { return name_; }
    double LocalTime() const override { return localTime_; }

    // A value of -1 marks a part that never drew during the test.
    double seenFrameTime = -1.0;

private:
    const char* name_;
    std::uint8_t HandOverFlags::*gate_;
    double speed_;
    std::uint8_t bit_;
    double localTime_ = 0.0;
};

// Stands in for the render kit's target: the schedule only passes the reference along.
RenderTarget& NoTarget()
{
    static char storage;
    return reinterpret_cast<RenderTarget&>(storage);
}

class PartSchedule : public ::testing::Test {
protected:
    // partTable, handOverFlags and drawLog are globals, so each test starts from an empty table
    // and cleared flags. The slots get crystal (ungated, speed 1), garden (0.5), blob (1), glass
    // (1) and tentacle (3).
    void SetUp() override
    {
        drawLog.clear();
        partTable = PartTable();
        ClearHandOverFlags();
        crystal = std::make_unique<TestPart>("CrystalPart", nullptr, 1.0, kCrystalBit);
        garden = std::make_unique<TestPart>("HangingGardenPart", &HandOverFlags::hangingActive, 0.5,
                                            kHangingGardenBit);
        blob = std::make_unique<TestPart>("BlobPart", &HandOverFlags::blobActive, 1.0, kBlobBit);
        glass = std::make_unique<TestPart>("GlassBoxPart", &HandOverFlags::glassActive, 1.0, kGlassBoxBit);
        tentacle = std::make_unique<TestPart>("TentaclePart", &HandOverFlags::tentacleActive, 3.0,
                                              kTentacleBit);
        TestPart* parts[] = {crystal.get(), garden.get(), blob.get(), glass.get(), tentacle.get()};
        // This fills kDrawSlots slots from the five parts, so it assumes kDrawSlots is at most
        // five.
        for (int i = 0; i < kDrawSlots; ++i)
            partTable.draw[i] = parts[i];
        context = std::make_unique<ShowContext>();
    }
    // The table is emptied before the parts are freed, so it holds no pointer to a destroyed part.
    void TearDown() override { partTable = PartTable(); }

    std::unique_ptr<TestPart> crystal, garden, blob, glass, tentacle;
    std::unique_ptr<ShowContext> context;
    FrameInput input;
};

TEST_F(PartSchedule, OnlyTheFirstPartDrawsWhileEveryFlagIsDown)
{
    // The bits start all set to show that DrawParts clears them at the start of the frame; only
    // crystal's bit remains.
    partsDrawnBits = 0xff;
    double frameTime = 0.02;
    DrawParts(false, frameTime, NoTarget(), *context, input);
    EXPECT_EQ(drawLog, std::vector<std::string>{"CrystalPart"});
    EXPECT_EQ(partsDrawnBits, kCrystalBit);
    EXPECT_EQ(frameTime, 0.02) << "dormant parts leave the frame time alone";
    EXPECT_EQ(garden->LocalTime(), 0.0);
    EXPECT_EQ(input.aux, 0.02);
    EXPECT_EQ(context->frameInput, &input);
}

TEST_F(PartSchedule, PartsDrawInOrderAndLaterPartsSeeTheScaledFrameTime)
{
    handOverFlags.hangingActive = 1;
    handOverFlags.glassActive = 1;
    handOverFlags.tentacleActive = 1;
    // Traced: crystal keeps 0.04 and garden halves it to 0.02. Blob is gated off, glass keeps
    // 0.02, and tentacle triples it to 0.06, which the caller then holds.
    double frameTime = 0.04;
    DrawParts(false, frameTime, NoTarget(), *context, input);
    EXPECT_EQ(drawLog,
              (std::vector<std::string>{"CrystalPart", "HangingGardenPart", "GlassBoxPart", "TentaclePart"}));
    EXPECT_DOUBLE_EQ(crystal->seenFrameTime, 0.04);
    EXPECT_DOUBLE_EQ(garden->seenFrameTime, 0.02);     // scaled by its own 0.5
    EXPECT_DOUBLE_EQ(glass->seenFrameTime, 0.02);      // sees the garden's scaling
    EXPECT_DOUBLE_EQ(tentacle->seenFrameTime, 0.06);   // and scales again
    EXPECT_DOUBLE_EQ(frameTime, 0.06);
    EXPECT_EQ(blob->seenFrameTime, -1.0);
    EXPECT_EQ(partsDrawnBits, kCrystalBit | kHangingGardenBit | kGlassBoxBit | kTentacleBit);
    EXPECT_DOUBLE_EQ(input.aux, tentacle->LocalTime()) << "the last part to draw writes aux";

    // The next frame starts from a fresh frame time and fresh bits.
    handOverFlags = HandOverFlags();
    frameTime = 0.01;
    DrawParts(false, frameTime, NoTarget(), *context, input);
    EXPECT_EQ(partsDrawnBits, kCrystalBit);
    EXPECT_DOUBLE_EQ(crystal->LocalTime(), 0.05);
}

TEST_F(PartSchedule, EmptySlotsAreSkipped)
{
    // With slot 0 empty and only tentacle's flag up, the ungated crystal is gone and the gated
    // middle parts stay dormant.
    partTable.draw[0] = nullptr;
    handOverFlags.tentacleActive = 1;
    double frameTime = 0.1;
    DrawParts(false, frameTime, NoTarget(), *context, input);
    EXPECT_EQ(drawLog, std::vector<std::string>{"TentaclePart"});
}

TEST(HandOverFlags, TableNamesEveryFlagAndClearResetsThem)
{
    const char* names[] = {"hangingActive", "blobPrepare", "blobActive", "glassActive",
                           "tentaclePrepare", "tentacleActive", "tentacleLate"};
    ASSERT_EQ(std::size(kHandOverFlagNames), std::size(names));
    for (std::size_t i = 0; i < std::size(names); ++i) {
        EXPECT_STREQ(kHandOverFlagNames[i].name, names[i]);
        // This writes i + 1 through each entry's pointer to member. The two checks below confirm
        // that the first and last entries reach their own fields.
        handOverFlags.*kHandOverFlagNames[i].flag = static_cast<std::uint8_t>(i + 1);
    }
    // Each entry addresses its own flag.
    EXPECT_EQ(handOverFlags.hangingActive, 1);
    EXPECT_EQ(handOverFlags.tentacleLate, 7);
    ClearHandOverFlags();
    for (const NamedHandOverFlag& entry : kHandOverFlagNames)
        EXPECT_EQ(handOverFlags.*entry.flag, 0) << entry.name;
}

class SinglePartMode : public GlTest {};

// In single-part mode only slot 0 draws. Slot 1 holds an ungated part that would draw in the
// normal schedule.
TEST_F(SinglePartMode, ClearsTheFramePresetsAdditiveBlendingAndDrawsOnlySlotZero)
{
    drawLog.clear();
    handOverFlags = HandOverFlags();
    handOverFlags.tentacleActive = 1;  // let the test part draw so the call is visible
    TestPart single("TentaclePart", &HandOverFlags::tentacleActive, 1.0, kTentacleBit);
    TestPart other("CrystalPart", nullptr, 1.0, kCrystalBit);
    partTable = PartTable();
    partTable.draw[0] = &single;
    partTable.draw[1] = &other;
    auto context = std::make_unique<ShowContext>();
    FrameInput input;

    // The frame starts black, and then a red 64x64 square is cleared into the lower-left corner.
    // The clear colour and blend function are then set to other values, so the checks see only
    // what DrawParts sets.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    // Leave a mark the schedule must clear away.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 64, 64);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    double frameTime = 0.1;
    DrawParts(true, frameTime, NoTarget(), *context, input);
    // The table is emptied while single and other still exist and before the checks run, since
    // both are locals of this test.
    partTable = PartTable();

    EXPECT_EQ(drawLog, std::vector<std::string>{"TentaclePart"});
    GLint source = 0, destination = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    glGetIntegerv(GL_BLEND_DST_RGB, &destination);
    EXPECT_EQ(source, GL_ONE);
    EXPECT_EQ(destination, GL_ONE);
    // Pixel (10, 10) lies inside the red square, and the 9s reveal a read that wrote nothing.
    unsigned char pixel[4] = {9, 9, 9, 9};
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 0) << "frame cleared";
}

}  // namespace
