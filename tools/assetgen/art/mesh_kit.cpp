// Mesh builder, surface nets and the 3DS records of the generator's models (see mesh_kit.h).
#include "art/mesh_kit.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <iterator>
#include <map>
#include <numeric>
#include <queue>

namespace meshkit {

// Builds triangle meshes with texture coordinates and converts them to 3DS mesh records. Planar
// shapes (polygons, boxes, walls with openings) go through MeshBuilder, which keeps positions,
// texture coordinates and faces in parallel arrays; every shape ends in AddVertex and AddTriangle,
// with texture axes picked from the face normal. Shapes given as signed-distance functions (built
// from SmoothMin and the primitive distances) go through Polygonise, optionally Simplify, then
// BoxMapped, which turns them into a MeshBuilder. ToMesh narrows the arrays to 3DS types, and
// AddRestNodes then gives each mesh of the finished model a node.
double Dot(P3 a, P3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
P3 Cross(P3 a, P3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Length(P3 a) { return std::sqrt(Dot(a, a)); }
// Returns the zero vector for a zero-length input instead of dividing by zero, so callers can pass
// degenerate cross products.
P3 Normalised(P3 a)
{
    const double l = Length(a);
    return l > 0 ? a * (1.0 / l) : P3{0, 0, 0};
}

// Picks the axis with the largest absolute component, and its sign. Ties go to x before y before
// z, so n = (1, 1, 0) gives 0 (+X), and a zero normal also gives 0.
int BoxDirection(P3 n)
{
    const double ax = std::abs(n.x), ay = std::abs(n.y), az = std::abs(n.z);
    if (ax >= ay && ax >= az) return n.x >= 0 ? 0 : 1;
    if (ay >= az) return n.y >= 0 ? 2 : 3;
    return n.z >= 0 ? 4 : 5;
}

// Any direction outside 0..4 takes the -Z axes of the default case.
void BoxAxes(int direction, P3& u, P3& v)
{
    switch (direction) {
        case 0:
            u = {0, 1, 0};
            v = {0, 0, 1};
            break;
        case 1:
            u = {0, -1, 0};
            v = {0, 0, 1};
            break;
        case 2:
            u = {-1, 0, 0};
            v = {0, 0, 1};
            break;
        case 3:
            u = {1, 0, 0};
            v = {0, 0, 1};
            break;
        case 4:
            u = {1, 0, 0};
            v = {0, 1, 0};
            break;
        default:
            u = {1, 0, 0};
            v = {0, -1, 0};
            break;
    }
}

// Positions and uvs grow together, so the returned index is valid in both arrays.
int MeshBuilder::AddVertex(P3 p, double u, double v)
{
    positions.push_back(p);
    uvs.push_back({u, v});
    return int(positions.size()) - 1;
}

void MeshBuilder::AddTriangle(int a, int b, int c, std::uint32_t group) { faces.push_back({a, b, c, group}); }

// The corners are not shared with other polygons; each call adds its own vertices, so texture
// seams between faces of different directions need no splitting.
void MeshBuilder::AddPolygon(const std::vector<P3>& corners, std::uint32_t group, double uvScale, double uOffset,
                             double vOffset)
{
    assert(corners.size() >= 3 && "a polygon needs three corners");
    P3 normal{0, 0, 0};
    // Sums the fan's cross products, giving a vector along the normal whose length is twice the
    // polygon's area. Only its direction is used, to choose the box axes.
    for (std::size_t i = 1; i + 1 < corners.size(); ++i)
        normal = normal + Cross(corners[i] - corners[0], corners[i + 1] - corners[0]);
    P3 u, v;
    BoxAxes(BoxDirection(normal), u, v);
    const int first = VertexCount();
    for (const P3& p : corners) AddVertex(p, Dot(p, u) * uvScale + uOffset, Dot(p, v) * uvScale + vOffset);
    // Fans from the first corner: n corners give n - 2 triangles, e.g. a quad becomes (first,
    // first+1, first+2) and (first, first+2, first+3).
    for (int i = 1; i + 1 < int(corners.size()); ++i) AddTriangle(first, first + i, first + i + 1, group);
}

void MeshBuilder::AddPolygonFacing(std::vector<P3> corners, P3 facing, std::uint32_t group, double uvScale)
{
    P3 normal{0, 0, 0};
    for (std::size_t i = 1; i + 1 < corners.size(); ++i)
        normal = normal + Cross(corners[i] - corners[0], corners[i + 1] - corners[0]);
    // Reversing every corner except the first flips the winding but keeps the same fan origin,
    // e.g. (p0, p1, p2, p3) becomes (p0, p3, p2, p1).
    if (Dot(normal, facing) < 0) std::reverse(corners.begin() + 1, corners.end());
    AddPolygon(corners, group, uvScale);
}

void MeshBuilder::AddBox(P3 lo, P3 hi, std::uint32_t group, double uvScale, unsigned faceMask, bool sharedCorners)
{
    // Bit 0 of c picks x, bit 1 picks y, bit 2 picks z from hi, otherwise from lo; c = 5 gives
    // (hi.x, lo.y, hi.z).
    auto corner = [&](int c) { return P3{c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z}; };
    // Corners of each face, counter-clockwise seen from outside: +X, -X, +Y, -Y, +Z, -Z.
    static const int kFaces[6][4] = {{1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3},
                                     {0, 1, 5, 4}, {4, 5, 7, 6}, {0, 2, 3, 1}};
    // Without shared corners, each face in the mask becomes its own box-mapped quad in the
    // caller's group.
    if (!sharedCorners) {
        for (int f = 0; f < 6; ++f)
            if (faceMask & (1u << f))
                AddPolygon({corner(kFaces[f][0]), corner(kFaces[f][1]), corner(kFaces[f][2]), corner(kFaces[f][3])},
                           group, uvScale);
        return;
    }
    // A slanted projection that is one-to-one on all six faces of an axis-aligned box.
    int index[8];
    for (int c = 0; c < 8; ++c) {
        const P3 p = corner(c);
        // All eight corners get a single coordinate pair each, because the shared vertices cannot
        // hold a separate pair per face.
        index[c] = AddVertex(p, (p.x + 0.37 * p.z) * uvScale, (p.y + 0.61 * p.z) * uvScale);
    }
    for (int f = 0; f < 6; ++f) {
        if (!(faceMask & (1u << f))) continue;
        // Each face's smoothing word is its own bit 1 << f, so no two faces share a smoothing bit
        // and the reader does not smooth across box edges.
        const std::uint32_t bit = 1u << f;
        AddTriangle(index[kFaces[f][0]], index[kFaces[f][1]], index[kFaces[f][2]], bit);
        AddTriangle(index[kFaces[f][0]], index[kFaces[f][2]], index[kFaces[f][3]], bit);
    }
}

// Cuts the wall into a grid along the opening edges, keeps each grid cell that lies outside every
// opening, then lines each opening with four reveal quads.
void MeshBuilder::AddWall(P3 origin, P3 a, P3 b, double width, double height, const std::vector<Opening>& openings,
                          double revealDepth, std::uint32_t group, double uvScale)
{
    // The breakpoints along a and b are the wall's edges plus every opening's edges. For example,
    // width 4, height 3 and one opening (1, 2, 0.5, 2.5) give as = {0, 1, 2, 4} and bs = {0, 0.5,
    // 2.5, 3}.
    std::vector<double> as = {0.0, width}, bs = {0.0, height};
    for (const Opening& o : openings) {
        as.push_back(o.a0);
        as.push_back(o.a1);
        bs.push_back(o.b0);
        bs.push_back(o.b1);
    }
    std::sort(as.begin(), as.end());
    // Dropping duplicate breakpoints (exact equality) stops zero-width cells where openings share
    // an edge or touch the wall's edge.
    as.erase(std::unique(as.begin(), as.end()), as.end());
    std::sort(bs.begin(), bs.end());
    bs.erase(std::unique(bs.begin(), bs.end()), bs.end());
    auto at = [&](double s, double t) { return origin + a * s + b * t; };
    for (std::size_t i = 0; i + 1 < as.size(); ++i)
        for (std::size_t j = 0; j + 1 < bs.size(); ++j) {
            // Tests the cell centre rather than its corners. Every opening edge is a breakpoint,
            // so each cell lies wholly inside or wholly outside each opening, and its centre
            // decides which. In the example, the cell with centre (1.5, 1.5) is skipped and the
            // other eight quads are added.
            const double cs = 0.5 * (as[i] + as[i + 1]), ct = 0.5 * (bs[j] + bs[j + 1]);
            bool open = false;
            for (const Opening& o : openings) open = open || (cs > o.a0 && cs < o.a1 && ct > o.b0 && ct < o.b1);
            if (open) continue;
            AddPolygon({at(as[i], bs[j]), at(as[i + 1], bs[j]), at(as[i + 1], bs[j + 1]), at(as[i], bs[j + 1])}, group,
                       uvScale);
        }
    // Cross(a, b) points out of the wall, so scaling by -revealDepth moves the reveal's inner edge
    // into the wall. The length of a and b does not affect the depth.
    const P3 in = Normalised(Cross(a, b)) * -revealDepth;
    for (const Opening& o : openings) {
        const P3 p00 = at(o.a0, o.b0), p10 = at(o.a1, o.b0), p11 = at(o.a1, o.b1), p01 = at(o.a0, o.b1);
        // Each reveal quad is given by the side it should face, so AddPolygonFacing settles its
        // winding whatever the orientation of a and b.
        AddPolygonFacing({p00, p10, p10 + in, p00 + in}, b, group, uvScale);         // sill side, faces up
        AddPolygonFacing({p01, p11, p11 + in, p01 + in}, b * -1.0, group, uvScale);  // head, faces down
        AddPolygonFacing({p00, p01, p01 + in, p00 + in}, a, group, uvScale);         // faces along a
        AddPolygonFacing({p10, p11, p11 + in, p10 + in}, a * -1.0, group, uvScale);
    }
}

void MeshBuilder::SortFacesByHeight()
{
    // The sum of the three z values is three times the centroid height, so it orders faces the
    // same way without dividing.
    std::vector<double> key(faces.size());
    for (std::size_t f = 0; f < faces.size(); ++f)
        key[f] = positions[faces[f].a].z + positions[faces[f].b].z + positions[faces[f].c].z;
    std::vector<std::size_t> order(faces.size());
    std::iota(order.begin(), order.end(), 0);
    // A stable sort keeps faces of equal height in insertion order, so the output stays
    // deterministic.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t l, std::size_t r) { return key[l] < key[r]; });
    std::vector<Face> sorted;
    sorted.reserve(faces.size());
    for (std::size_t f : order) sorted.push_back(faces[f]);
    // Vertices renumbered in order of first use, so the arrays follow the faces.
    std::vector<int> remap(positions.size(), -1);
    std::vector<P3> newPositions;
    std::vector<std::array<double, 2>> newUvs;
    for (Face& f : sorted)
        for (int* v : {&f.a, &f.b, &f.c}) {
            if (remap[std::size_t(*v)] < 0) {
                remap[std::size_t(*v)] = int(newPositions.size());
                newPositions.push_back(positions[std::size_t(*v)]);
                newUvs.push_back(uvs[std::size_t(*v)]);
            }
            *v = remap[std::size_t(*v)];
        }
    positions = std::move(newPositions);
    uvs = std::move(newUvs);
    faces = std::move(sorted);
}

void MeshBuilder::Transform(const std::function<P3(P3)>& f)
{
    // Only positions change. Texture coordinates and face winding stay as they were, so a
    // mirroring f turns every face inside out.
    for (P3& p : positions) p = f(p);
}

void MeshBuilder::Append(const MeshBuilder& other)
{
    // Other's face indices are shifted by this builder's current vertex count. With 8 vertices
    // here, other's face (0, 1, 2) becomes (8, 9, 10).
    const int base = VertexCount();
    positions.insert(positions.end(), other.positions.begin(), other.positions.end());
    uvs.insert(uvs.end(), other.uvs.begin(), other.uvs.end());
    for (const Face& f : other.faces) faces.push_back({f.a + base, f.b + base, f.c + base, f.group});
}

mesh3ds::Mesh MeshBuilder::ToMesh(const std::string& name, const std::string& material) const
{
    // Indices and face numbers are stored as 16-bit values below, so both counts must fit in
    // 65535.
    assert(positions.size() <= 65535 && faces.size() <= 65535 && "a 3DS mesh holds at most 65535 vertices and faces");
    mesh3ds::Mesh m;
    m.name = name;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        m.vertices.push_back({float(positions[i].x), float(positions[i].y), float(positions[i].z)});
        m.uvs.push_back({float(uvs[i][0]), float(uvs[i][1])});
    }
    mesh3ds::MaterialGroup group;
    group.material = material;
    for (std::size_t f = 0; f < faces.size(); ++f) {
        // Texture coordinates are per vertex, so the vertex arrays are copied one to one, and each
        // face keeps its group as its 3DS smoothing word.
        m.faces.push_back({std::uint16_t(faces[f].a), std::uint16_t(faces[f].b), std::uint16_t(faces[f].c), 7});
        m.smoothing.push_back(faces[f].group);
        // The single material group lists every face index 0..n-1 in order.
        group.faces.push_back(std::uint16_t(f));
    }
    m.groups = {group};
    m.axes = mesh3ds::Axes{};
    return m;
}

// ---- surface nets ----------------------------------------------------------------------------

Surface Polygonise(const Sdf& sdf, P3 lo, P3 hi, double cell)
{
    // Rounding up means the grid may reach up to one cell past hi. Samples run from 0 to n on each
    // axis and cells from 0 to n-1.
    const int nx = int(std::ceil((hi.x - lo.x) / cell)), ny = int(std::ceil((hi.y - lo.y) / cell)),
              nz = int(std::ceil((hi.z - lo.z) / cell));
    auto point = [&](int i, int j, int k) { return P3{lo.x + i * cell, lo.y + j * cell, lo.z + k * cell}; };
    auto sampleIndex = [&](int i, int j, int k) {
        // Samples are stored with x varying fastest, then y, then z. cellIndex uses the same order
        // over the smaller cell grid.
        return (std::size_t(k) * std::size_t(ny + 1) + std::size_t(j)) * std::size_t(nx + 1) + std::size_t(i);
    };
    auto cellIndex = [&](int i, int j, int k) {
        return (std::size_t(k) * std::size_t(ny) + std::size_t(j)) * std::size_t(nx) + std::size_t(i);
    };
    std::vector<double> value(std::size_t(nx + 1) * std::size_t(ny + 1) * std::size_t(nz + 1));
    // Each grid point is sampled once, and cells share these samples instead of calling sdf again.
    for (int k = 0; k <= nz; ++k)
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i) value[sampleIndex(i, j, k)] = sdf(point(i, j, k));

    Surface out;
    std::vector<int> cellVertex(std::size_t(nx) * std::size_t(ny) * std::size_t(nz), -1);
    // The finite-difference step for the gradient is 5% of a cell, which ties it to the grid
    // resolution.
    const double eps = cell * 0.05;
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                double v[8];
                int inside = 0;
                for (int c = 0; c < 8; ++c) {
                    // Corner c of the cell takes bit 0 for the i offset, bit 1 for j and bit 2 for
                    // k, matching the corner numbering used in AddBox.
                    v[c] = value[sampleIndex(i + (c & 1), j + ((c >> 1) & 1), k + ((c >> 2) & 1))];
                    inside += v[c] < 0;
                }
                // A cell whose eight corners share one sign holds no surface and keeps vertex -1.
                if (inside == 0 || inside == 8) continue;
                P3 sum{0, 0, 0};
                int crossings = 0;
                for (int c = 0; c < 8; ++c)
                    for (int bit : {1, 2, 4}) {
                        // Visits each of the cube's 12 edges once, from its lower corner c to the
                        // corner d that has that bit set.
                        if (c & bit) continue;
                        const int d = c | bit;
                        if ((v[c] < 0) == (v[d] < 0)) continue;
                        // Linear interpolation to the zero crossing. With v[c] = -0.2 and v[d] =
                        // 0.6, t = 0.25, a quarter of the way from c to d. The two signs differ
                        // here, so the denominator is never zero.
                        const double t = v[c] / (v[c] - v[d]);
                        const P3 pc = point(i + (c & 1), j + ((c >> 1) & 1), k + ((c >> 2) & 1));
                        const P3 pd = point(i + (d & 1), j + ((d >> 1) & 1), k + ((d >> 2) & 1));
                        sum = sum + pc + (pd - pc) * t;
                        ++crossings;
                    }
                // The corners have mixed signs at this point, so at least one edge crosses and
                // crossings is never zero.
                P3 p = sum * (1.0 / crossings);
                // Pull onto the zero set, staying within half a cell of this cell.
                const P3 cellLo = point(i, j, k) - P3{0.5 * cell, 0.5 * cell, 0.5 * cell};
                const P3 cellHi = point(i + 1, j + 1, k + 1) + P3{0.5 * cell, 0.5 * cell, 0.5 * cell};
                // Up to four Newton steps: move by d / |g|^2 against the gradient, using a
                // central-difference gradient. The loop stops early where the gradient is nearly
                // flat.
                for (int step = 0; step < 4; ++step) {
                    const double d = sdf(p);
                    const P3 g{(sdf(p + P3{eps, 0, 0}) - sdf(p - P3{eps, 0, 0})) / (2 * eps),
                               (sdf(p + P3{0, eps, 0}) - sdf(p - P3{0, eps, 0})) / (2 * eps),
                               (sdf(p + P3{0, 0, eps}) - sdf(p - P3{0, 0, eps})) / (2 * eps)};
                    const double g2 = Dot(g, g);
                    if (g2 < 1e-12) break;
                    p = p - g * (d / g2);
                    // Clamping to the cell grown by half a cell on each side keeps the vertex near
                    // its cell, so quads built from neighbouring cells do not cross over each
                    // other.
                    p = {std::clamp(p.x, cellLo.x, cellHi.x), std::clamp(p.y, cellLo.y, cellHi.y),
                         std::clamp(p.z, cellLo.z, cellHi.z)};
                }
                cellVertex[cellIndex(i, j, k)] = int(out.positions.size());
                out.positions.push_back(p);
            }

    // Takes four cell vertices in order around a crossed edge and splits the quad into two
    // triangles, using the shorter diagonal (a–c or b–d).
    auto emit = [&](int q0, int q1, int q2, int q3) {
        // Any cell without a vertex (-1) drops the whole quad.
        if (q0 < 0 || q1 < 0 || q2 < 0 || q3 < 0) return;
        const P3 &a = out.positions[std::size_t(q0)], &b = out.positions[std::size_t(q1)],
                 &c = out.positions[std::size_t(q2)], &d = out.positions[std::size_t(q3)];
        std::array<std::array<int, 3>, 2> tris;
        if (Length(c - a) <= Length(d - b))
            tris = {{{q0, q1, q2}, {q0, q2, q3}}};
        else
            tris = {{{q0, q1, q3}, {q1, q2, q3}}};
        for (const auto& t : tris) {
            const P3 n = Cross(out.positions[std::size_t(t[1])] - out.positions[std::size_t(t[0])],
                               out.positions[std::size_t(t[2])] - out.positions[std::size_t(t[0])]);
            // The cross product's length is twice the triangle's area, so the threshold drops
            // triangles with near-zero area as well as exact zeros.
            if (Length(n) > 1e-14) out.triangles.push_back(t);
        }
    };
    auto cv = [&](int i, int j, int k) { return cellVertex[cellIndex(i, j, k)]; };
    for (int k = 0; k <= nz; ++k)
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i) {
                const double v0 = value[sampleIndex(i, j, k)];
                // Edge along x: the four cells around it, counter-clockwise about +x.
                if (i < nx && j >= 1 && j < ny && k >= 1 && k < nz &&
                    (v0 < 0) != (value[sampleIndex(i + 1, j, k)] < 0)) {
                    const int q[4] = {cv(i, j - 1, k - 1), cv(i, j, k - 1), cv(i, j, k), cv(i, j - 1, k)};
                    // When the lower sample is inside, the normal points along +x and the order
                    // stays as listed. Otherwise the order is reversed, so triangles always wind
                    // outward.
                    if (v0 < 0)
                        emit(q[0], q[1], q[2], q[3]);
                    else
                        emit(q[3], q[2], q[1], q[0]);
                }
                // Edge along y: counter-clockwise about +y (z then x).
                if (j < ny && i >= 1 && i < nx && k >= 1 && k < nz &&
                    (v0 < 0) != (value[sampleIndex(i, j + 1, k)] < 0)) {
                    const int q[4] = {cv(i - 1, j, k - 1), cv(i - 1, j, k), cv(i, j, k), cv(i, j, k - 1)};
                    if (v0 < 0)
                        emit(q[0], q[1], q[2], q[3]);
                    else
                        emit(q[3], q[2], q[1], q[0]);
                }
                // Edge along z: counter-clockwise about +z.
                if (k < nz && i >= 1 && i < nx && j >= 1 && j < ny &&
                    (v0 < 0) != (value[sampleIndex(i, j, k + 1)] < 0)) {
                    const int q[4] = {cv(i - 1, j - 1, k), cv(i, j - 1, k), cv(i, j, k), cv(i - 1, j, k)};
                    if (v0 < 0)
                        emit(q[0], q[1], q[2], q[3]);
                    else
                        emit(q[3], q[2], q[1], q[0]);
                }
            }
    return out;
}

namespace {

// Symmetric 4 x 4 quadric, stored as its ten upper entries.
struct Quadric {
    // Upper triangle of the symmetric matrix, row by row; the index map is written out in Minimum.
    double a[10] = {};
    // Adds weight times p p^T for the plane n . x + d = 0. The error at a point is then the
    // weighted sum of squared distances to the planes added, given unit n.
    void AddPlane(P3 n, double d, double weight)
    {
        const double p[4] = {n.x, n.y, n.z, d};
        int k = 0;
        for (int i = 0; i < 4; ++i)
            for (int j = i; j < 4; ++j) a[k++] += weight * p[i] * p[j];
    }
    void Add(const Quadric& q)
    {
        for (int k = 0; k < 10; ++k) a[k] += q.a[k];
    }
    double Error(P3 v) const
    {
        const double p[4] = {v.x, v.y, v.z, 1.0};
        double e = 0;
        int k = 0;
        for (int i = 0; i < 4; ++i)
            for (int j = i; j < 4; ++j) e += (i == j ? 1.0 : 2.0) * a[k++] * p[i] * p[j];
        return e;
    }
    // The point of least error, when the 3 x 3 part is well conditioned.
    bool Minimum(P3& out) const
    {
        // a: 0 xx, 1 xy, 2 xz, 3 xw, 4 yy, 5 yz, 6 yw, 7 zz, 8 zw, 9 ww
        const double m[3][3] = {{a[0], a[1], a[2]}, {a[1], a[4], a[5]}, {a[2], a[5], a[7]}};
        // Setting the gradient of the error to zero gives M x = -(xw, yw, zw), which is solved
        // here with Cramer's rule.
        const double b[3] = {-a[3], -a[6], -a[8]};
        const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
        const double scale = std::abs(m[0][0]) + std::abs(m[1][1]) + std::abs(m[2][2]);
        // The determinant threshold scales with the cube of the diagonal sum, so it does not
        // depend on the mesh's units. The negated test also returns false when det is NaN.
        if (!(std::abs(det) > 1e-9 * scale * scale * scale)) return false;
        // Replaces column col of M with b and divides that determinant by det, which gives the
        // col-th coordinate of the solution.
        auto solve = [&](int col) {
            double c[3][3];
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) c[i][j] = j == col ? b[i] : m[i][j];
            return (c[0][0] * (c[1][1] * c[2][2] - c[1][2] * c[2][1]) -
                    c[0][1] * (c[1][0] * c[2][2] - c[1][2] * c[2][0]) +
                    c[0][2] * (c[1][0] * c[2][1] - c[1][1] * c[2][0])) /
                   det;
        };
        out = {solve(0), solve(1), solve(2)};
        return true;
    }
};

}  // namespace

Surface Simplify(const Surface& surface, int targetTriangles)
{
    std::vector<P3> pos = surface.positions;
    std::vector<std::array<int, 3>> tris = surface.triangles;
    std::vector<bool> alive(tris.size(), true);
    // Each vertex starts with the planes of all faces around it, weighted by face area, so large
    // flat faces outweigh small ones.
    std::vector<std::vector<int>> around(pos.size());  // faces at each vertex (may hold dead ones)
    std::vector<Quadric> quadric(pos.size());
    for (std::size_t f = 0; f < tris.size(); ++f) {
        const P3 a = pos[std::size_t(tris[f][0])], b = pos[std::size_t(tris[f][1])], c = pos[std::size_t(tris[f][2])];
        const P3 cross = Cross(b - a, c - a);
        const double area = 0.5 * Length(cross);
        const P3 n = Normalised(cross);
        for (int v : tris[f]) {
            around[std::size_t(v)].push_back(int(f));
            quadric[std::size_t(v)].AddPlane(n, -Dot(n, a), area);
        }
    }
    // Each collapse bumps the version of both end points. A queued candidate whose stored versions
    // no longer match is stale and is skipped when popped.
    std::vector<int> version(pos.size(), 0);
    struct Candidate {
        double cost;
        int u, v, versionU, versionV;
        P3 target;
        // Ties in cost are broken by vertex numbers, so the queue order and the result do not
        // depend on how the heap is built.
        bool operator>(const Candidate& o) const
        {
            if (cost != o.cost) return cost > o.cost;
            if (u != o.u) return u > o.u;
            return v > o.v;
        }
    };
    auto neighbours = [&](int v) {
        std::vector<int> out;
        for (int f : around[std::size_t(v)])
            if (alive[std::size_t(f)])
                for (int w : tris[std::size_t(f)])
                    if (w != v) out.push_back(w);
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    };
    // Chooses the merged position: the quadric's minimum if it exists and lies within twice the
    // edge length of the midpoint, otherwise the midpoint. Either end point or the midpoint
    // replaces that choice if its error is lower.
    auto candidate = [&](int u, int v) {
        Quadric q = quadric[std::size_t(u)];
        q.Add(quadric[std::size_t(v)]);
        const P3 mid = (pos[std::size_t(u)] + pos[std::size_t(v)]) * 0.5;
        P3 best = mid;
        P3 m;
        if (q.Minimum(m) && Length(m - mid) < 2.0 * Length(pos[std::size_t(u)] - pos[std::size_t(v)])) best = m;
        for (const P3& p : {pos[std::size_t(u)], pos[std::size_t(v)], mid})
            if (q.Error(p) < q.Error(best)) best = p;
        // Clamping at zero removes small negative errors from rounding. Storing u < v gives each
        // edge a single form, as the tie-break expects.
        return Candidate{std::max(0.0, q.Error(best)), std::min(u, v), std::max(u, v), 0, 0, best};
    };
    std::priority_queue<Candidate, std::vector<Candidate>, std::greater<Candidate>> queue;
    auto push = [&](int u, int v) {
        Candidate c = candidate(u, v);
        c.versionU = version[std::size_t(c.u)];
        c.versionV = version[std::size_t(c.v)];
        queue.push(c);
    };
    // Pushes each edge once, from its lower-numbered end.
    for (int v = 0; v < int(pos.size()); ++v)
        for (int w : neighbours(v))
            if (v < w) push(v, w);

    int faces = int(tris.size());
    // Each collapse usually removes two faces, so the final count can end one below
    // targetTriangles.
    while (faces > targetTriangles && !queue.empty()) {
        const Candidate c = queue.top();
        queue.pop();
        if (c.versionU != version[std::size_t(c.u)] || c.versionV != version[std::size_t(c.v)]) continue;
        const int u = c.u, v = c.v;
        // Link condition: the edge's two end points share exactly the two vertices opposite it.
        const std::vector<int> nu = neighbours(u), nv = neighbours(v);
        std::vector<int> common;
        std::set_intersection(nu.begin(), nu.end(), nv.begin(), nv.end(), std::back_inserter(common));
        // A rejected candidate is dropped, not requeued. The edge comes back only when a later
        // collapse at u re-pushes u's edges.
        if (common.size() != 2) continue;
        // No face may turn over or become a sliver.
        bool ok = true;
        for (int end : {u, v})
            for (int f : around[std::size_t(end)]) {
                if (!alive[std::size_t(f)]) continue;
                const auto& t = tris[std::size_t(f)];
                // The faces on the collapsing edge itself are skipped here; they are removed
                // below.
                if ((t[0] == u || t[1] == u || t[2] == u) && (t[0] == v || t[1] == v || t[2] == v)) continue;
                P3 p[3], q[3];
                for (int k = 0; k < 3; ++k) {
                    p[k] = pos[std::size_t(t[std::size_t(k)])];
                    q[k] = t[std::size_t(k)] == end ? c.target : p[k];
                }
                const P3 before = Cross(p[1] - p[0], p[2] - p[0]), after = Cross(q[1] - q[0], q[2] - q[0]);
                const double longest = std::max({Length(q[1] - q[0]), Length(q[2] - q[1]), Length(q[0] - q[2])});
                // Rejects a face whose normal would turn by more than about 72 degrees (cosine
                // below 0.3). |after| is twice the area, so the sliver test also rejects a face
                // whose area falls below 0.04 times its longest edge squared; an equilateral face
                // of side 1 (0.866) passes.
                if (Dot(Normalised(before), Normalised(after)) < 0.3 || Length(after) < 0.08 * longest * longest)
                    ok = false;
            }
        if (!ok) continue;
        // Collapse v into u.
        pos[std::size_t(u)] = c.target;
        quadric[std::size_t(u)].Add(quadric[std::size_t(v)]);
        // Faces at v that also hold u are the edge's own faces and die. Every other face has v
        // renamed to u and joins u's list, so around[u] stays complete.
        for (int f : around[std::size_t(v)]) {
            if (!alive[std::size_t(f)]) continue;
            auto& t = tris[std::size_t(f)];
            if (t[0] == u || t[1] == u || t[2] == u) {
                alive[std::size_t(f)] = false;
                --faces;
                continue;
            }
            for (int& w : t)
                if (w == v) w = u;
            around[std::size_t(u)].push_back(f);
        }
        around[std::size_t(v)].clear();
        ++version[std::size_t(u)];
        ++version[std::size_t(v)];
        // The changed quadric and position give u's edges new costs, so each edge at u is pushed
        // again with the new versions.
        for (int w : neighbours(u)) push(u, w);
    }
    // Compact, keeping the surviving faces' order.
    Surface out;
    // Vertices are numbered by first use in the surviving faces, in face order, which drops the
    // collapsed v vertices.
    std::vector<int> remap(pos.size(), -1);
    for (std::size_t f = 0; f < tris.size(); ++f) {
        if (!alive[f]) continue;
        std::array<int, 3> t{};
        for (int k = 0; k < 3; ++k) {
            const int v = tris[f][std::size_t(k)];
            if (remap[std::size_t(v)] < 0) {
                remap[std::size_t(v)] = int(out.positions.size());
                out.positions.push_back(pos[std::size_t(v)]);
            }
            t[std::size_t(k)] = remap[std::size_t(v)];
        }
        out.triangles.push_back(t);
    }
    return out;
}

MeshBuilder BoxMapped(const Surface& surface, std::uint32_t group, double uvScale)
{
    MeshBuilder mesh;
    // A vertex is copied once for each box direction among its triangles, so triangles that share
    // a direction share vertices and texture coordinates, while a change of direction makes a
    // seam.
    std::map<std::pair<int, int>, int> copies;  // (surface vertex, direction) -> mesh vertex
    for (const auto& t : surface.triangles) {
        // Only the direction of the unnormalised cross product matters to BoxDirection, so no
        // normalising is needed.
        const P3 n = Cross(surface.positions[std::size_t(t[1])] - surface.positions[std::size_t(t[0])],
                           surface.positions[std::size_t(t[2])] - surface.positions[std::size_t(t[0])]);
        const int direction = BoxDirection(n);
        P3 u, v;
        BoxAxes(direction, u, v);
        int corner[3];
        for (int c = 0; c < 3; ++c) {
            auto [it, added] = copies.try_emplace({t[std::size_t(c)], direction}, 0);
            if (added) {
                const P3 p = surface.positions[std::size_t(t[std::size_t(c)])];
                it->second = mesh.AddVertex(p, Dot(p, u) * uvScale, Dot(p, v) * uvScale);
            }
            corner[c] = it->second;
        }
        mesh.AddTriangle(corner[0], corner[1], corner[2], group);
    }
    return mesh;
}

double SmoothMin(double a, double b, double k)
{
    // Division by k means k must be positive. When |a - b| >= k, h is 0 and the result is min(a,
    // b). For a = b = 1 and k = 0.5, h = 1 and the result is 1 - 0.125 = 0.875.
    const double h = std::max(k - std::abs(a - b), 0.0) / k;
    return std::min(a, b) - h * h * k * 0.25;
}

double SphereDistance(P3 p, P3 centre, double radius) { return Length(p - centre) - radius; }

double CapsuleDistance(P3 p, P3 a, P3 b, double radiusA, double radiusB)
{
    const P3 ab = b - a;
    // t is where p projects onto segment ab, clamped to 0..1. The 1e-18 floor keeps a = b from
    // dividing by zero; t is then 0 and the shape is a sphere at a.
    const double t = std::clamp(Dot(p - a, ab) / std::max(Dot(ab, ab), 1e-18), 0.0, 1.0);
    // The radius varies linearly along the segment, from radiusA at a to radiusB at b.
    return Length(p - (a + ab * t)) - (radiusA + (radiusB - radiusA) * t);
}

double EllipsoidDistance(P3 p, P3 c, P3 r)
{
    const P3 q = p - c;
    const double k0 = Length({q.x / r.x, q.y / r.y, q.z / r.z});
    const double k1 = Length({q.x / (r.x * r.x), q.y / (r.y * r.y), q.z / (r.z * r.z)});
    // On an axis the result is exact: with r = (2, 1, 1) and p - c = (3, 0, 0), k0 = 1.5, k1 =
    // 0.75, and 1.5 * 0.5 / 0.75 = 1. At the centre k1 is 0, and the smallest radius is returned
    // as the depth.
    return k1 > 0 ? k0 * (k0 - 1.0) / k1 : -std::min({r.x, r.y, r.z});
}

void AddRestNodes(mesh3ds::Model& model, std::uint32_t lastFrame)
{
    // Appends to any nodes the model already holds, one node for each mesh present at the time of
    // the call, so meshes must be added first.
    for (const mesh3ds::Mesh& m : model.meshes) {
        mesh3ds::Node n;
        n.name = m.name;
        n.lastFrame = lastFrame;
        n.position = {{0, {0, 0, 0}}};
        n.rotation = {{0, 0, {0, 0, 1}}};
        model.nodes.push_back(n);
    }
}

}  // namespace meshkit
