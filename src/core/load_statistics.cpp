// Load list and its report (see load_statistics.h). Numbers use the stream's default format
// (6 significant digits, %g style), which the report's readers expect.
#include "core/load_statistics.h"

#include <utility>

std::ofstream loadListStream;

void OpenLoadList(const char* fileName)
{
    if (loadListStream.is_open())
        loadListStream.close();
    loadListStream.clear();
    loadListStream.open(fileName, std::ios::out | std::ios::trunc);
}

namespace {

// Ascending by name, byte-wise. Only names and kinds move: slot and sizes stay at their index,
// which is fine because the sorted listings print names only.
void SortNamesAndKinds(std::vector<LoadRecord>& records)
{
    for (std::size_t i = 1; i < records.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (records[i].name < records[j].name) {
                std::swap(records[i].name, records[j].name);
                std::swap(records[i].kind, records[j].kind);
            }
}

bool NameOccursBefore(const std::vector<LoadRecord>& records, std::size_t index)
{
    for (std::size_t j = 0; j < index; ++j)
        if (records[j].name == records[index].name)
            return true;
    return false;
}

}  // namespace

void WriteLoadStatistics(std::ostream& out, std::vector<LoadRecord> records, double loadTime)
{
    out << "\n-- JPG LIST\n";
    for (const LoadRecord& r : records)
        if (r.kind == kLoadKindTexture)
            out << r.name << " (" << r.width << "," << r.height << ") @ " << r.slot << " position. \n";
    out << "\n-- 3DS LIST\n";
    for (const LoadRecord& r : records)
        if (r.kind == kLoadKindModel)
            out << r.name << " " << r.slot << " position. \n";

    long long bytes = 0;  // RGB bytes of all textures; models have no size
    for (const LoadRecord& r : records)
        bytes += static_cast<long long>(r.width) * r.height * 3;
    out << "\nTotal : " << records.size() << " files,  " << bytes << " bytes\n";
    out << "Loadtime :" << loadTime << "\n\n";

    SortNamesAndKinds(records);
    out << "-- JPG Sorted\n";
    for (const LoadRecord& r : records)
        if (r.kind == kLoadKindTexture)
            out << "Name  : " << r.name << "\n";

    int distinct = 0;
    out << "\n-- JPG LIST\n";
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].kind == kLoadKindTexture && !NameOccursBefore(records, i)) {
            out << "Name  : " << records[i].name << "\n";
            ++distinct;
        }
    out << "\n-- 3DS LIST\n";
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].kind == kLoadKindModel && !NameOccursBefore(records, i)) {
            out << "Name  : " << records[i].name << "\n";
            ++distinct;
        }
    out << "\nTotal sorted : " << distinct;
}

void WriteLoadStatistics(double loadTime)
{
    WriteLoadStatistics(loadListStream, loadList, loadTime);
    loadListStream.close();
}
