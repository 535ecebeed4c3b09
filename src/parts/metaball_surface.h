// The glass box's metaball tube: a scalar field sampled on a lattice whose third axis is time-like
// (each slice evaluates the moving metaballs at its own phase, so the surface reads as a trail of
// blobs swept along the tube), a table of field frames precomputed at load, and a marching-cubes
// polygoniser with its own triangle table. No GL, no allocation per frame.
#pragma once
#include <cstdint>
#include <vector>

#include "render/vec3.h"

// Lattice, field values and the last polygonisation. Lattice point (x, y, z) lies at
// (xMin + x·cellX, yMin + y·cellY, zMin + z·cellZ), cell = extent / cells.
struct BlobGrid {
    int nx = 0, ny = 0, nz = 0;  // cells per axis
    float xMin = 0, xMax = 0, yMin = 0, yMax = 0, zMin = 0, zMax = 0;
    float iso = 0;  // the surface is where the field crosses this level
    // (nx + 1)(ny + 1)(nz + 1) values, index x + (nx + 1)·y + (nx + 1)(ny + 1)·z; zero after set-up.
    std::vector<float> values;
    // Surface vertices, six floats each: position x, y, z (lattice units), unit normal x, y, z
    // pointing out of the region where the field is at least iso. Room for 3·nx·ny·nz.
    std::vector<float> vertices;
    int vertexCount = 0;
    // Vertex on each lattice edge, addressed by its lower point: axis·N + x + nx·y + nx·ny·z with
    // N = nx·ny·nz (x-edges, then y-edges, then z-edges). Only crossed edges are refreshed.
    std::vector<int> edgeVertex;
    // Triangles as three vertex indices each, wound so (B − A) × (C − A) points outward.
    // Room for 4·nx·ny·nz.
    std::vector<int> triangles;
    int triangleCount = 0;
};

// Sizes every array for the worst case (three vertices and four triangles per cell) and zeroes
// the field.
void SetUpBlobGrid(BlobGrid& grid, int nx, int ny, int nz, float xMin, float xMax, float yMin, float yMax, float zMin,
                   float zMax, float iso);

// Rebuilds the surface from the current values: a vertex on every crossed lattice edge of the
// points below nx, ny, nz, then triangles for every cube whose lower corner is below nx − 1,
// ny − 1, nz − 1 (the outermost layer of cells is left open), then the vertex normals as the
// normalised sums of the unnormalised face normals around them.
void Polygonise(BlobGrid& grid);

// Triangle table: per cube index (bit dx + 2dy + 4dz set for each corner at or above iso), four
// slots of three edge numbers; a slot whose first two numbers are equal ends the row. Edge e runs
// along axis e / 4 from the corner offset kBlobEdgeOffsets[e]. Rows for the 32 four-corner cubes
// whose inside corners do not touch along an edge are empty, leaving small holes.
extern const std::int8_t kBlobTriangleTable[256][4][3];
extern const std::int8_t kBlobEdgeOffsets[12][3];

// The tube of the glass box: 24 × 24 × 50 cells over x, y −24..24, z −50..50, iso level 0.3.
inline constexpr int kTubeCellsXY = 24;
inline constexpr int kTubeCellsZ = 50;
inline constexpr float kTubeIso = 0.3f;
void SetUpTubeGrid(BlobGrid& grid);

// The precomputed field: 1500 frames of 25 × 25 points (frame time step 0.002), five attracting
// metaballs and one repelling one at the centre, 937 501 doubles. Frames are computed while fewer
// samples than that exist, so a 1501st frame runs too; its samples fall past the end and all land
// on the last entry (its final sample stays there). Draws one random number per frame.
inline constexpr int kFieldSampleCount = 937501;
void FillFieldSamples(std::vector<double>& samples);

// Where the shards gather: metaball centres of the last two slices (lattice units / 12).
struct BlobPoints {
    Vec3 blobPoint1;  // first centre of slice 49, turned by −7.4 about z
    Vec3 blobPoint2;  // second centre of slice 50, turned by −π about y
    Vec3 blobPoint3;  // third centre of slice 50
};

// Fills the tube's field for part time t (seconds, meaningful for t > 33): three live metaballs
// per slice whose phase follows the slice, growing in from the far slices over 34..37.6, plus from
// t = 39 the precomputed field read backwards. Reseeds the random sequence with 30000 and draws
// one number per slice. Stores the shards' gathering points.
void FillBlobField(BlobGrid& grid, const std::vector<double>& samples, double t, BlobPoints& points);

// One frame of the tube at part time t: nothing while t <= 33; the field is refilled while
// t < 67.5 (frozen after), the surface rebuilt while t < 68; from 68 on the surface is empty.
void UpdateBlobSurface(BlobGrid& grid, const std::vector<double>& samples, double t, BlobPoints& points);
