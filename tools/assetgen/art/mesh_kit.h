// Building blocks for the generator's models: a mesh builder with box-mapped texture coordinates
// (planar polygons, boxes, walls with openings), a surface-nets polygoniser for signed-distance
// shapes, and the conversion to the 3DS writer's records with the rest pose the renderer expects.
// Everything is deterministic: the same calls give the same bytes.
#pragma once
#include "writers/mesh3ds_writer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace meshkit {

struct P3 {
    double x = 0, y = 0, z = 0;
};
inline P3 operator+(P3 a, P3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline P3 operator-(P3 a, P3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline P3 operator*(P3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline P3 operator*(double s, P3 a) { return a * s; }
double Dot(P3 a, P3 b);
P3 Cross(P3 a, P3 b);
double Length(P3 a);
P3 Normalised(P3 a);

// The six box-mapping directions (+X, -X, +Y, -Y, +Z, -Z). Each has texture axes U, V with
// U x V = the direction, so every face seen from outside keeps the same handedness in texture
// space, and a face's texture area is its area times |n . direction| >= area / sqrt(3): never zero.
int BoxDirection(P3 normal);
void BoxAxes(int direction, P3& u, P3& v);

// Triangles with their smoothing word, vertices with texture coordinates.
class MeshBuilder {
public:
    int AddVertex(P3 p, double u, double v);
    // Counter-clockwise seen from outside.
    void AddTriangle(int a, int b, int c, std::uint32_t group);
    // A planar convex polygon, counter-clockwise seen from outside, fanned from its first corner.
    // Its own vertices, texture coordinates from its box direction: p . (U, V) * uvScale + offset.
    void AddPolygon(const std::vector<P3>& corners, std::uint32_t group, double uvScale, double uOffset = 0,
                    double vOffset = 0);
    // The same polygon in whichever of its two orders faces `facing` (for shapes whose winding is
    // easier to state by the side they are seen from).
    void AddPolygonFacing(std::vector<P3> corners, P3 facing, std::uint32_t group, double uvScale);
    // Axis-aligned box lo..hi. faceMask bits 0..5 select the +X, -X, +Y, -Y, +Z, -Z faces (all by
    // default). With sharedCorners the eight corners are shared by the faces and every face gets its
    // own smoothing bit (the reader splits them), texture coordinates from a slanted projection;
    // otherwise each face has its own four vertices and box-mapped coordinates, all in group.
    void AddBox(P3 lo, P3 hi, std::uint32_t group, double uvScale, unsigned faceMask = 63, bool sharedCorners = false);
    // A rectangular wall face from origin along a (width) and b (height) with rectangular openings
    // (a0, a1, b0, b1 in units along a and b, inside the rectangle). The outside is a x b; the
    // openings get reveals of the given depth going in against a x b.
    struct Opening {
        double a0, a1, b0, b1;
    };
    void AddWall(P3 origin, P3 a, P3 b, double width, double height, const std::vector<Opening>& openings,
                 double revealDepth, std::uint32_t group, double uvScale);

    // Faces sorted by the height (z) of their centres, lowest first; ties keep their order.
    void SortFacesByHeight();
    // Applies f to every vertex position (texture coordinates stay).
    void Transform(const std::function<P3(P3)>& f);
    // Appends all of other's vertices and faces.
    void Append(const MeshBuilder& other);

    int VertexCount() const { return int(positions.size()); }
    int FaceCount() const { return int(faces.size()); }
    // The 3DS mesh record: identity local axes at the origin, one material group with every face.
    mesh3ds::Mesh ToMesh(const std::string& name, const std::string& material) const;

    struct Face {
        int a, b, c;
        std::uint32_t group;
    };
    std::vector<P3> positions;
    std::vector<std::array<double, 2>> uvs;
    std::vector<Face> faces;
};

// A closed triangle surface: positions and counter-clockwise (outward) triangles.
struct Surface {
    std::vector<P3> positions;
    std::vector<std::array<int, 3>> triangles;
};

// Signed distance: negative inside.
using Sdf = std::function<double(P3)>;

// Surface nets over a grid of the given cell size covering lo..hi (the shape must lie inside with
// at least one cell to spare): one vertex per cell the surface crosses, placed at the mean of the
// edge crossings and then pulled onto the zero set along the gradient (staying near its cell), one
// quad per crossed grid edge, split along its shorter diagonal. Zero-area triangles are dropped.
Surface Polygonise(const Sdf& sdf, P3 lo, P3 hi, double cell);

// Quadric-error edge collapse (each collapse merges an edge into the point that least disturbs the
// planes of the faces around it) down to at most targetTriangles, keeping the surface closed and
// manifold: collapses that would fold a face over, make a sliver or pinch the surface are skipped.
// Detail thus stays where the surface bends (face, hands, folds) and flat stretches thin out.
Surface Simplify(const Surface& surface, int targetTriangles);

// Box-mapped texture coordinates for a surface: each vertex is copied once per box direction of
// the triangles around it, so coordinates are continuous within a direction's patch.
MeshBuilder BoxMapped(const Surface& surface, std::uint32_t group, double uvScale);

// Smooth minimum of two distances (polynomial, blend width k).
double SmoothMin(double a, double b, double k);
// Distances to primitives.
double SphereDistance(P3 p, P3 centre, double radius);
double CapsuleDistance(P3 p, P3 a, P3 b, double radiusA, double radiusB);
// Ellipsoid (approximate, exact on the axes), centre c, radii r.
double EllipsoidDistance(P3 p, P3 c, P3 r);

// One keyframer node per mesh, in mesh order and named like it, resting at frame 0: position key
// (0, 0, 0) and a zero rotation, so drawn geometry is the file's own coordinates.
void AddRestNodes(mesh3ds::Model& model, std::uint32_t lastFrame);

}  // namespace meshkit
