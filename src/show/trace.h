// The --trace writer: one JSON object per frame and line, with the values as they stand at the
// end of the frame. To add a field, add one line to the field list in trace.cpp (or call
// TraceLine's Add from a function listed there).
#pragma once
#include <cstdint>
#include <string>

// Builds one JSON object: {"name":value,...}. Doubles in their shortest exact form.
class TraceLine {
public:
    void Add(const char* name, double value);
    void Add(const char* name, int value);
    void Add(const char* name, bool value);
    void Add(const char* name, const char* value);
    // value must already be valid JSON (an object or array built by the caller).
    void AddJson(const char* name, const std::string& json);
    // Shortest form that reads back to the same double; null for NaN and infinities.
    static std::string Number(double value);
    static std::string Number(float value);  // shortest form of the float itself
    std::string Finish();

private:
    void Key(const char* name);
    std::string text_ = "{";
};

// Every write is checked: the first error is reported on stderr with the file's name, the trace
// is closed and TraceFailed() says so from then on (the run has then failed).
bool OpenTrace(const std::string& path);  // false (reason on stderr) when it cannot be written
bool TraceFailed();
void TraceFrame();   // one line for the frame just run; nothing when no trace is open
bool CloseTrace();   // flushes and closes; false when the trace could not be written. Safe to call twice
