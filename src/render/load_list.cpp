// The load list (see load_list.h).
#include "render/load_list.h"

std::vector<LoadRecord> loadList;

void AddLoadRecord(const std::string& name, int slot, int width, int height, int kind)
{
    loadList.push_back(LoadRecord{name, slot, width, height, kind});
}
