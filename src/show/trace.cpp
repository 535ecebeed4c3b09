// The trace lines. The field list is FillTraceLine: one line per field.
#include "show/trace.h"

#include "show/frame_driver.h"
#include "core/frame_input.h"
#include "core/music.h"
#include "core/show_context.h"
#include "core/show_part.h"
#include "parts/blob_part.h"
#include "parts/glass_box_part.h"
#include "parts/tentacle_part.h"
#include "platform/perf_counter.h"
#include "render/vec3.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Null before any trace is opened and again after a write failure. The failed flag stays set until
// the next OpenTrace, so TraceFailed and CloseTrace still report the failure once the file is
// gone.
std::FILE* gTrace = nullptr;
std::string gTracePath;
bool gTraceFailed = false;

// The first write error of the trace: reported once, and the trace is closed.
void TraceWriteFailed(int error)
{
    // The path is kept in gTracePath because a write failure is reported long after OpenTrace
    // returned.
    std::fprintf(stderr, "quillaby: cannot write the trace %s: %s\n", gTracePath.c_str(), std::strerror(error));
    gTraceFailed = true;
    std::fclose(gTrace);
    gTrace = nullptr;
}

std::string Quoted(const char* s)
{
    std::string out = "\"";
    for (; *s; ++s) {
        const unsigned char c = static_cast<unsigned char>(*s);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

std::string CameraJson(const CameraRecord& camera)
{
    auto array = [](const Vec3& v) {
        return "[" + TraceLine::Number(v.x) + "," + TraceLine::Number(v.y) + "," + TraceLine::Number(v.z) + "]";
    };
    return "{\"eye\":" + array(camera.eye) + ",\"target\":" + array(camera.target) + ",\"up\":" +
           array(camera.up) + "}";
}

std::string LocalTimesJson()
{
    std::string json = "{";
    // Builds one key per loaded part, keyed by its class name. Empty draw slots are skipped, and a
    // comma goes only before the second and later entries because json starts as the single
    // character "{".
    for (const ShowPart* part : partTable.draw) {
        if (!part) continue;
        if (json.size() > 1) json += ',';
        json += Quoted(part->ClassName()) + ":" + TraceLine::Number(part->LocalTime());
    }
    return json + "}";
}

// The closing scene's camera shot (0..2), when that part is loaded.
void AddTentacleShot(TraceLine& line)
{
    // Adds no "shot" field when no TentaclePart is in the draw table.
    for (const ShowPart* part : partTable.draw)
        if (const auto* tentacle = dynamic_cast<const TentaclePart*>(part)) line.Add("shot", tentacle->shots.shot);
}

void FillTraceLine(TraceLine& line)
{
    // The order of these calls is the key order in every trace line.
    line.Add("frame", clockState.framesRun);
    line.Add("showClock", clockState.showClock);
    line.Add("frameTime", clockState.frameTime);
    line.Add("sinceLaunch", SecondsSinceLaunch());  // wall-clock seconds since the process started
    line.Add("partsDrawnBits", int(partsDrawnBits));
    line.Add("aux", frameInput.aux);
    line.Add("cue", frameInput.cue);
    line.Add("musicTime", musicState.musicTime);  // null without music
    line.Add("level", frameInput.level);
    line.Add("lastCue", frameInput.lastCue);
    line.Add("pulseA", frameInput.pulseA);
    line.Add("pulseB", frameInput.pulseB);
    line.Add("pulseC", frameInput.pulseC);
    line.Add("flash", frameInput.flash);
    line.Add("fovOffset", showContext.fovOffset);
    line.AddJson("camera", CameraJson(showContext.camera));
    // Each named hand-over flag is read through its member pointer and written as true when its
    // byte is nonzero.
    for (const NamedHandOverFlag& flag : kHandOverFlagNames) line.Add(flag.name, handOverFlags.*flag.flag != 0);
    line.Add("blobCaptures", BlobCapturesTaken());  // frame captures of the blob scene's zoom
    line.Add("glassEchoCount", GlassBoxEchoCount());  // echo copies of the glass box composite
    line.AddJson("localTime", LocalTimesJson());
    AddTentacleShot(line);
}

}  // namespace

void TraceLine::Key(const char* name)
{
    // text_ starts as "{", so a size above 1 means a field is already written. After Add("frame",
    // 3) the text is {"frame":3, and the next key appends ,"showClock":.
    if (text_.size() > 1) text_ += ',';
    text_ += Quoted(name);
    text_ += ':';
}

void TraceLine::Add(const char* name, double value)
{
    Key(name);
    text_ += Number(value);
}

void TraceLine::Add(const char* name, int value)
{
    Key(name);
    text_ += std::to_string(value);
}

void TraceLine::Add(const char* name, bool value)
{
    Key(name);
    text_ += value ? "true" : "false";
}

void TraceLine::Add(const char* name, const char* value)
{
    Key(name);
    text_ += Quoted(value);
}

void TraceLine::AddJson(const char* name, const std::string& json)
{
    Key(name);
    text_ += json;
}

std::string TraceLine::Number(double value)
{
    // JSON has no NaN or infinity, so these are written as null. With no format argument, to_chars
    // writes the shortest text that reads back to the same double, e.g. "0.1". 32 bytes holds its
    // longest output.
    if (!std::isfinite(value)) return "null";
    char buf[32];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}

std::string TraceLine::Number(float value)
{
    // Formatting the float itself gives "0.1" for 0.1f, where widening it to double would print
    // 0.10000000149011612.
    if (!std::isfinite(value)) return "null";
    char buf[32];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}

std::string TraceLine::Finish()
{
    // Leaves text_ unchanged and returns a copy with the closing brace.
    return text_ + "}";
}

bool OpenTrace(const std::string& path)
{
    // Closes any earlier trace first and discards its result. The failed flag is then cleared, so
    // an earlier failure does not mark the new trace.
    CloseTrace();
    gTraceFailed = false;
    gTracePath = path;
    gTrace = std::fopen(path.c_str(), "w");
    if (!gTrace) {
        std::perror(("quillaby: cannot write the trace " + path).c_str());
        gTraceFailed = true;
        return false;
    }
    // Line buffering hands each complete line to the system as soon as it is written.
    std::setvbuf(gTrace, nullptr, _IOLBF, 0);  // whole lines even if the process is killed
    return true;
}

bool TraceFailed() { return gTraceFailed; }

void TraceFrame()
{
    if (!gTrace) return;
    TraceLine line;
    FillTraceLine(line);
    const std::string text = line.Finish() + "\n";
    // errno is cleared so that a nonzero value comes from the failing fputs or fflush. EIO stands
    // in when the library sets none.
    errno = 0;
    if (std::fputs(text.c_str(), gTrace) == EOF || std::fflush(gTrace) != 0) TraceWriteFailed(errno ? errno : EIO);
}

bool CloseTrace()
{
    // With no file open, this returns the state left by the last trace, so a second call gives the
    // same answer as the first.
    if (!gTrace) return !gTraceFailed;
    errno = 0;
    const bool flushed = std::fflush(gTrace) == 0;
    // The flush error is saved before fclose can overwrite errno, and it is preferred as the
    // reason reported.
    const int error = errno;
    const bool closed = std::fclose(gTrace) == 0;
    gTrace = nullptr;
    const int reason = !flushed ? error : errno;
    if (!flushed || !closed) {
        std::fprintf(stderr, "quillaby: cannot write the trace %s: %s\n", gTracePath.c_str(),
                     std::strerror(reason ? reason : EIO));
        gTraceFailed = true;
    }
    return !gTraceFailed;
}
