// ShowPart: the interface of the show's scene objects, the process-wide part table, the
// hand-over flags that chain the parts, and DrawParts, the per-frame part schedule.
//
// There is no central timeline: each part runs its own localTime (advanced only while it runs,
// by the frame time after its own speed factors) and raises a flag that starts the next part.
//
// For the --trace record and other observers:
//   - each part answers ClassName() ("CrystalPart", ...) and LocalTime() (seconds);
//     partTable.draw[0..4] are the five parts in draw order (null when not created),
//     partTable.loading the loading screen;
//   - kHandOverFlagNames lists every hand-over flag as {name, member of HandOverFlags};
//     read one as handOverFlags.*entry.flag;
//   - partsDrawnBits holds the bits of the parts that drew in the current frame.
#pragma once
#include <cstdint>

struct RenderTarget;
struct ShowContext;
struct FrameInput;

class ShowPart {
public:
    // The five operations, in this order.
    // Sets localTime (seconds). Not called by the show itself.
    virtual void SetLocalTime(double& time) = 0;
    // Called once per frame. frameTime is the one frame time of this frame (seconds); a part may
    // scale it by its speed factors, and the parts after it in the frame see the scaled value.
    // A part that does not run returns without touching it. A part that draws writes its
    // localTime into input.aux, stores &input in context.frameInput and sets its bit in
    // partsDrawnBits.
    virtual void Draw(double& frameTime, RenderTarget& target, ShowContext& context,
                      FrameInput& input) = 0;
    virtual void Spare1() {}
    // Called once at start-up right after construction: textures, models, programs.
    virtual void Load(ShowContext& context) = 0;
    virtual void Spare2() {}

    // Observers for traces and tests.
    virtual const char* ClassName() const = 0;
    virtual double LocalTime() const = 0;

protected:
    // Parts live until the process ends and are never deleted through this interface.
    ~ShowPart() = default;
};

// Draw slots in draw order. In single-part mode only slot 0 is used (a TentaclePart).
inline constexpr int kCrystalDrawSlot = 0;
inline constexpr int kHangingGardenDrawSlot = 1;
inline constexpr int kBlobDrawSlot = 2;
inline constexpr int kGlassBoxDrawSlot = 3;
inline constexpr int kTentacleDrawSlot = 4;
inline constexpr int kDrawSlots = 5;

struct PartTable {
    ShowPart* draw[kDrawSlots] = {};
    ShowPart* loading = nullptr;  // drawn only by the loading-screen callback
};

extern PartTable partTable;

// The hand-over flags, each 0 or 1, all cleared by the show initialisation.
struct HandOverFlags {
    std::uint8_t hangingActive = 0;    // raised by CrystalPart at 57.0: the garden draws
    std::uint8_t blobPrepare = 0;      // garden > 113.5: BlobPart warms up
    std::uint8_t blobActive = 0;       // garden > 118.5: garden stops, BlobPart draws
    std::uint8_t glassActive = 0;      // BlobPart >= 35.5: GlassBoxPart draws
    std::uint8_t tentaclePrepare = 0;  // glass > 64.5: TentaclePart warms up
    std::uint8_t tentacleActive = 0;   // glass > 67.7: glass box stops, TentaclePart draws
    std::uint8_t tentacleLate = 0;     // TentaclePart > 53.0: read by nothing
};

extern HandOverFlags handOverFlags;

void ClearHandOverFlags();

struct NamedHandOverFlag {
    const char* name;
    std::uint8_t HandOverFlags::*flag;
};

inline constexpr NamedHandOverFlag kHandOverFlagNames[] = {
    {"hangingActive", &HandOverFlags::hangingActive},
    {"blobPrepare", &HandOverFlags::blobPrepare},
    {"blobActive", &HandOverFlags::blobActive},
    {"glassActive", &HandOverFlags::glassActive},
    {"tentaclePrepare", &HandOverFlags::tentaclePrepare},
    {"tentacleActive", &HandOverFlags::tentacleActive},
    {"tentacleLate", &HandOverFlags::tentacleLate},
};

// Bits of the parts that drew this frame: CrystalPart 1, HangingGardenPart 2, BlobPart 4 (only
// while it warms up), GlassBoxPart 8, TentaclePart 16. Cleared by DrawParts.
inline constexpr std::uint8_t kCrystalBit = 1;
inline constexpr std::uint8_t kHangingGardenBit = 2;
inline constexpr std::uint8_t kBlobBit = 4;
inline constexpr std::uint8_t kGlassBoxBit = 8;
inline constexpr std::uint8_t kTentacleBit = 16;
extern std::uint8_t partsDrawnBits;

// The part step of the frame: in single-part mode clears colour and depth, sets blending to
// (ONE, ONE) and draws slot 0; otherwise clears partsDrawnBits and draws the five slots in order,
// all with the same frameTime reference.
void DrawParts(bool singlePart, double& frameTime, RenderTarget& target, ShowContext& context, FrameInput& input);
