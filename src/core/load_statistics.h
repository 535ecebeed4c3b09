// The load list: one LoadRecord per texture and model file loaded at start-up, always collected,
// and the developer report of it (WriteLoadStatistics), written when the load list is switched on.
#pragma once
#include <fstream>
#include <ostream>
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

// The developer file of the report, relative to the working folder (its folder is not created).
inline constexpr const char* kLoadListFile = "c://3dsjpglist.txt";

// Every file loaded, in load order; appended by the texture and model loaders, never cleared.
extern std::vector<LoadRecord> loadList;
// The report stream; closed unless OpenLoadList was called.
extern std::ofstream loadListStream;

void AddLoadRecord(const std::string& name, int slot, int width, int height, int kind);

// Opens the report file, replacing an old one. A file that cannot be opened leaves the stream
// failed, so the later report writes nothing, silently.
void OpenLoadList(const char* fileName = kLoadListFile);

// The report of records (in load order) with the load time in seconds: both listings, the byte
// total, and the names sorted with duplicates listed once. The records are sorted as a copy.
void WriteLoadStatistics(std::ostream& out, std::vector<LoadRecord> records, double loadTime);

// Writes the report of loadList to loadListStream and closes it.
void WriteLoadStatistics(double loadTime);
