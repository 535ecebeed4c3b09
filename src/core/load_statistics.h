// The developer report of the load list (render/load_list.h): WriteLoadStatistics, written when
// the load list is switched on.
#pragma once
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "render/load_list.h"

// The developer file of the report, relative to the working folder (its folder is not created).
inline constexpr const char* kLoadListFile = "c://3dsjpglist.txt";

// The report stream; closed unless OpenLoadList was called.
extern std::ofstream loadListStream;

// Opens the report file, replacing an old one. A file that cannot be opened leaves the stream
// failed, so the later report writes nothing, silently.
void OpenLoadList(const char* fileName = kLoadListFile);

// The report of records (in load order) with the load time in seconds: both listings, the byte
// total, and the names sorted with duplicates listed once. The records are sorted as a copy.
void WriteLoadStatistics(std::ostream& out, std::vector<LoadRecord> records, double loadTime);

// Writes the report of loadList to loadListStream and closes it.
void WriteLoadStatistics(double loadTime);
