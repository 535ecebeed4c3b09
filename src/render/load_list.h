// The load list: one LoadRecord per texture and model file loaded at start-up, appended by the
// texture and model loaders, never cleared. The developer report of it is core/load_statistics.h.
#pragma once
#include <string>
#include <vector>

inline constexpr int kLoadKindTexture = 0;  // JPEG texture
inline constexpr int kLoadKindModel = 1;    // 3DS model

struct LoadRecord {
    std::string name;  // file name as given to the loader
    int slot = 0;      // texture or model slot it was loaded into
    int width = 0;     // pixels; 0 for models
    int height = 0;    // pixels; 0 for models
    int kind = kLoadKindTexture;
};

// Every file loaded, in load order.
extern std::vector<LoadRecord> loadList;

void AddLoadRecord(const std::string& name, int slot, int width, int height, int kind);
