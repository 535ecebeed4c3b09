// The blob scene's two models and their material pictures: the house (meshes/base2.3ds), drawn
// upside down and, later, as a turned copy that mirrors it across the horizon, and the statue
// (meshes/cronus.3ds), drawn twenty times, rising on strings and building up face by face.
#pragma once
#include "art/image.h"
#include "writers/mesh3ds_writer.h"

#include <functional>
#include <string>
#include <vector>

// Model coordinates are Z-up. The house's front faces +X at x = -1.30 (its frames; the wall is at
// -1.36), its floor is z = 0 and it is symmetric about y = -0.8, so the copy turned half round the
// line (y = 0, z = -0.8) of the scene is its mirror image across the horizon.
mesh3ds::Model MakeHouseModel();
// The statue's origin is the top of its head; the figure hangs below it in -Z (about 0.32 tall
// with its plinth), facing +X. Mesh 0 is the whole figure; the plinth and the sickle follow. Faces
// in every mesh run from the lowest to the highest, so a leading share of them builds it upwards.
mesh3ds::Model MakeStatueModel();

// A material picture of the two models: its path in the data folder (meshes/...) and its maker.
struct MaterialPicture {
    const char* name;
    int size;   // square, pixels
    bool fine;  // a bump or alpha picture: 4:4:4 and high quality so the channel read stays clean
    std::function<Rgb()> make;
};
std::vector<MaterialPicture> BlobMaterialPictures();
