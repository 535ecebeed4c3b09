// The per-face test of blob_faces.h: every corner is carried to clip space in double with a bound
// on the error of the float arithmetic the vertex stage does, and to the window with a further
// bound for the divide, the viewport and the rasteriser's snapping to a 1/256 pixel grid.
#include "parts/blob_faces.h"

#include "mesh/mesh.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// A bound, relative to the sum of the magnitudes of the terms, on the error of a float dot
// product of four terms (about 4 x 2^-24), doubled for the two products in a row and once more
// against fused or reordered sums.
constexpr double kFloatSum = 1e-6;
// The rasteriser places corners on a grid of 1/256 pixel; the divide and the viewport add a few
// units in the last place of a window coordinate.
constexpr double kSnap = 1.0 / 256.0;
constexpr double kWindowRelative = 1e-6;

enum Outside : unsigned { kRight = 1, kLeft = 2, kTop = 4, kBottom = 8, kFar = 16, kNear = 32 };

struct Corner {
    unsigned beyond = 0;  // planes the corner is surely beyond
    bool inside = false;  // surely inside all six planes, in front of the eye
    double x = 0, y = 0;  // window position (when inside)
    double error = 0;     // bound on its error in x and in y, in pixels
};

// What every corner of one mesh's draw shares: the matrix to clip space and bounds on the error
// of each clip coordinate as the vertex stage computes it.
struct CornerFrame {
    double m[16];                  // modelViewProj x object, column-major
    double error[4];               // bound on the error of clip x, y, z, w for any point of the mesh's box
    double marginX, marginY, marginZ;  // errors of a clip coordinate and of w together
    double halfW, halfH, originX, originY;
    double spread;  // times 1 / (w - error of w): bound on a window coordinate's error from the clip errors
    double fixed;   // the grid, and the divide's and viewport's rounding anywhere near the viewport
};

// The float products object x v, then modelViewProj x that, each round a sum of four terms; the
// bound is taken over the box of the mesh's points, so it holds for every corner.
CornerFrame MakeFrame(const Mesh& mesh, const GLfloat (&mvp)[16], const GLfloat (&object)[16],
                      const FaceCullState& state)
{
    // The largest magnitude of each coordinate of the mesh's points, kept for the last few meshes
    // (known by where their points lie, how many there are, and the first, middle and last point).
    struct Bound {
        const Float3* points;
        std::size_t count;
        Float3 samples[3];
        double largest[3];
    };
    const std::size_t n = mesh.positions.size();
    const Float3 samples[3] = {mesh.positions[0], mesh.positions[n / 2], mesh.positions[n - 1]};
    static thread_local std::vector<Bound> known;
    const Bound* found = nullptr;
    for (const Bound& b : known)
        if (b.points == mesh.positions.data() && b.count == n && b.samples[0] == samples[0] &&
            b.samples[1] == samples[1] && b.samples[2] == samples[2])
            found = &b;
    if (!found) {
        Bound b{mesh.positions.data(), n, {samples[0], samples[1], samples[2]}, {0, 0, 0}};
        for (const Float3& p : mesh.positions)
            for (int k = 0; k < 3; ++k) b.largest[k] = std::max(b.largest[k], std::fabs(double(p[k])));
        if (known.size() >= 8) known.erase(known.begin());
        known.push_back(b);
        found = &known.back();
    }
    const double bound[4] = {found->largest[0], found->largest[1], found->largest[2], 1.0};
    double size[4];  // bound on the sum of the magnitudes of the terms of object x v
    for (int k = 0; k < 4; ++k) {
        size[k] = 0;
        for (int m = 0; m < 4; ++m) size[k] += std::fabs(double(object[m * 4 + k])) * bound[m];
    }
    CornerFrame f;
    for (int r = 0; r < 4; ++r) {
        double e = 0;
        for (int k = 0; k < 4; ++k) e += std::fabs(double(mvp[k * 4 + r])) * size[k];
        f.error[r] = e * kFloatSum + 1e-30;
        for (int col = 0; col < 4; ++col) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += double(mvp[k * 4 + r]) * double(object[col * 4 + k]);
            f.m[col * 4 + r] = sum;
        }
    }
    f.halfW = 0.5 * state.viewport[2];
    f.halfH = 0.5 * state.viewport[3];
    f.originX = state.viewport[0] + f.halfW;
    f.originY = state.viewport[1] + f.halfH;
    f.marginX = f.error[0] + f.error[3];
    f.marginY = f.error[1] + f.error[3];
    f.marginZ = f.error[2] + f.error[3];
    f.spread = std::max(f.marginX * f.halfW, f.marginY * f.halfH);
    f.fixed = kSnap + kWindowRelative * (std::fabs(state.viewport[0]) + std::fabs(state.viewport[1]) +
                                         state.viewport[2] + state.viewport[3] + 1.0);
    return f;
}

Corner PlaceCorner(const Float3& v, const CornerFrame& f)
{
    const double* m = f.m;
    const double vx = v[0], vy = v[1], vz = v[2];
    const double x = m[0] * vx + m[4] * vy + m[8] * vz + m[12];
    const double y = m[1] * vx + m[5] * vy + m[9] * vz + m[13];
    const double z = m[2] * vx + m[6] * vy + m[10] * vz + m[14];
    const double w = m[3] * vx + m[7] * vy + m[11] * vz + m[15];
    Corner c;
    c.beyond = (x - w > f.marginX ? kRight : 0u) | (x + w < -f.marginX ? kLeft : 0u) | (y - w > f.marginY ? kTop : 0u) |
               (y + w < -f.marginY ? kBottom : 0u) | (z - w > f.marginZ ? kFar : 0u) | (z + w < -f.marginZ ? kNear : 0u);
    c.inside = w > 2 * f.error[3] && std::fabs(x) < w - f.marginX && std::fabs(y) < w - f.marginY &&
               std::fabs(z) < w - f.marginZ;
    if (!c.inside) return c;
    const double inverse = 1.0 / w;
    c.x = f.originX + x * inverse * f.halfW;
    c.y = f.originY + y * inverse * f.halfH;
    // Inside the view |x / w| and |y / w| are below one, and the error of w below w / 2, so
    // 1 / (w - error) is at most (1 + 2 error / w) / w.
    c.error = f.spread * inverse * (1.0 + 2.0 * f.error[3] * inverse) + f.fixed;
    return c;
}

// Whether the window span lo..hi may hold a pixel centre (an integer plus one half).
bool SpanHoldsPixelCentre(double lo, double hi)
{
    if (!(lo > -1000.0)) return true;
    const double a = lo - 0.5 + 1024.0, b = hi - 0.5 + 1024.0;
    const long whole = static_cast<long>(a);  // floor, a being positive
    return whole != static_cast<long>(b) || double(whole) == a;
}

// Whether the face a, b, c, all inside the view, surely produces no fragment.
bool DropsInside(const Corner& a, const Corner& b, const Corner& c, const FaceCullState& state)
{
    if (state.cullBack || state.cullFront) {
        // Twice the signed area in the window, positive counter-clockwise; each edge vector may
        // be off by the errors of its two ends in x and in y.
        const double e1x = b.x - a.x, e1y = b.y - a.y, e2x = c.x - a.x, e2y = c.y - a.y;
        const double area = e1x * e2y - e2x * e1y;
        const double d1 = a.error + b.error, d2 = a.error + c.error;
        const double margin = d1 * (std::fabs(e2x) + std::fabs(e2y)) + d2 * (std::fabs(e1x) + std::fabs(e1y)) +
                              2 * d1 * d2 + 1e-9 * (std::fabs(e1x * e2y) + std::fabs(e2x * e1y));
        if (std::fabs(area) > margin) {
            const bool front = (area > 0) != state.frontIsClockwise;
            if (front ? state.cullFront : state.cullBack) return true;
        }
    }
    if (!state.pixelCentres) return false;
    const double ex = std::max({a.error, b.error, c.error});
    return !SpanHoldsPixelCentre(std::min({a.x, b.x, c.x}) - ex, std::max({a.x, b.x, c.x}) + ex) ||
           !SpanHoldsPixelCentre(std::min({a.y, b.y, c.y}) - ex, std::max({a.y, b.y, c.y}) + ex);
}

}  // namespace

FaceCullState CurrentFaceCullState()
{
    FaceCullState state;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    for (int i = 0; i < 4; ++i) state.viewport[i] = viewport[i];
    if (glIsEnabled(GL_CULL_FACE)) {
        GLint mode = GL_BACK;
        glGetIntegerv(GL_CULL_FACE_MODE, &mode);
        state.cullBack = mode == GL_BACK || mode == GL_FRONT_AND_BACK;
        state.cullFront = mode == GL_FRONT || mode == GL_FRONT_AND_BACK;
    }
    GLint frontFace = GL_CCW;
    glGetIntegerv(GL_FRONT_FACE, &frontFace);
    state.frontIsClockwise = frontFace == GL_CW;
    GLint polygonMode[2] = {GL_FILL, GL_FILL};
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    GLint sampleBuffers = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    state.pixelCentres = polygonMode[0] == GL_FILL && polygonMode[1] == GL_FILL && !glIsEnabled(GL_POLYGON_SMOOTH) &&
                         !(sampleBuffers > 0 && glIsEnabled(GL_MULTISAMPLE));
    return state;
}

void ChooseFragmentFaces(const Mesh& mesh, int faceCount, const GLfloat (&modelViewProj)[16],
                         const GLfloat (&object)[16], const FaceCullState& state, std::vector<FaceRange>& ranges)
{
    faceCount = std::clamp(faceCount, 0, static_cast<int>(mesh.indexTriples.size()));
    if (faceCount == 0) return;
    const CornerFrame frame = MakeFrame(mesh, modelViewProj, object, state);
    static thread_local std::vector<Corner> corners;
    corners.resize(mesh.positions.size());
    for (std::size_t v = 0; v < mesh.positions.size(); ++v) corners[v] = PlaceCorner(mesh.positions[v], frame);
    auto corner = [&](std::uint16_t v) -> const Corner& { return corners[v]; };
    int runStart = -1;
    for (int f = 0; f < faceCount; ++f) {
        const IndexTriple& t = mesh.indexTriples[static_cast<std::size_t>(f)];
        const Corner& a = corner(t[0]);
        const Corner& b = corner(t[1]);
        const Corner& c = corner(t[2]);
        const bool drop = (a.beyond & b.beyond & c.beyond) != 0 ||
                          (a.inside && b.inside && c.inside && DropsInside(a, b, c, state));
        if (!drop && runStart < 0) runStart = f;
        if (drop && runStart >= 0) {
            ranges.push_back({runStart, f - runStart});
            runStart = -1;
        }
    }
    if (runStart >= 0) ranges.push_back({runStart, faceCount - runStart});
}

FaceChooser FragmentFaceChooser()
{
    return [state = CurrentFaceCullState()](const MeshDrawInfo& info, std::vector<FaceRange>& ranges) {
        ChooseFragmentFaces(*info.source, info.faceCount, info.modelViewProj, info.object, state, ranges);
        return true;
    };
}
