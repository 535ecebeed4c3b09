// The two models of the closing scene and their material pictures: the cube the greetings circle
// (it dissolves face by face, so its faces are stored in the order they should vanish, last
// first) and the tentacle drawn twice, turning, in the scene's off-screen tentacle layer.
#pragma once
#include "art/image.h"
#include "writers/mesh3ds_writer.h"

#include <string>

// meshes/thecube.3ds: a cube of edge 8 centred on the origin, every side 12 x 12 quads, one
// mesh "cube" with material CUBEPNL.JPG / CUBEBUMP.JPG. Faces ordered so that a leading share
// drawn leaves the top and random patches missing first.
mesh3ds::Model MakeCubeModel();

// meshes/tentacle.3ds: a tapering, segmented arm about 9.6 units long (arc length), base radius
// 0.8, curling in 3-D towards its tip, with two rows of suckers; bounding box centred on the
// origin, authored Z-up. Mesh "tentacle" (TENTSKIN.JPG / TENTBUMP.JPG) and mesh "suckers"
// (SUCKSKIN.JPG / SUCKBUMP.JPG).
mesh3ds::Model MakeTentacleModel();

// Material pictures (rows top first). Colour pictures are fairly neutral: the scene tints them.
Rgb MakeCubePanel();     // CUBEPNL: 256x256 metal panels, one cube side
Rgb MakeCubeBump();      // CUBEBUMP: 256x256 heights (grey) matching the panels, tileable
Rgb MakeTentacleSkin();  // TENTSKIN: 256x256, x along the arm, y around it (sucker side at the top and bottom rows)
Rgb MakeTentacleBump();  // TENTBUMP: 256x256 heights: fine ring wrinkles and skin bumps, tileable
Rgb MakeSuckerSkin();    // SUCKSKIN: 128x128, x around a sucker, y from its foot (bottom) to its centre (top)
Rgb MakeSuckerBump();    // SUCKBUMP: 128x128 heights: radial ridges inside the cup

// Writes both models and their six pictures, scrambled, into meshesDir. False after a message
// on stderr when something cannot be made or written.
bool WriteTentacleSceneModels(const std::string& meshesDir);
