// Outline glyphs to display lists: GLU tessellation of the flattened contours into front and back
// faces, quads for the side walls, and the cell-increment translation at the end of each list.
#include "render/outline_text.h"

#include "render/render_context.h"
#include "platform/glyph_outlines.h"

#include <epoxy/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <vector>

namespace {

// Vertices the tessellator creates at contour crossings; they must outlive the polygon.
std::deque<std::vector<GLdouble>>* gCombined = nullptr;

// These callbacks issue immediate-mode calls, so the triangles land in whichever display list is
// being compiled at the time.
void GLAPIENTRY TessBegin(GLenum mode) { glBegin(mode); }
void GLAPIENTRY TessEnd() { glEnd(); }
void GLAPIENTRY TessVertex(void* data) { glVertex3dv(static_cast<const GLdouble*>(data)); }
// The blend weights are ignored because a vertex carries only its position. The deque keeps
// earlier elements in place on push_back, so pointers already handed to the tessellator stay
// valid.
void GLAPIENTRY TessCombine(GLdouble coords[3], void*[4], GLfloat[4], void** out)
{
    gCombined->push_back({coords[0], coords[1], coords[2]});
    *out = gCombined->back().data();
}
void GLAPIENTRY TessError(GLenum)
{
    // A degenerate glyph simply draws less; there is nothing to recover.
}

// One filled face of the glyph at height z, facing along normalZ (+1 front, -1 back).
void TessellateFace(GLUtesselator* tess, const GlyphOutline& glyph, double z, double normalZ,
                    std::deque<std::vector<GLdouble>>& store)
{
    // One normal is set before the polygon and holds for every triangle of the face. gluTessNormal
    // also gives the tessellator the projection plane, so it need not derive one from the points.
    glNormal3d(0.0, 0.0, normalZ);
    gluTessNormal(tess, 0.0, 0.0, normalZ);
    gluTessBeginPolygon(tess, nullptr);
    for (const auto& contour : glyph.contours) {
        gluTessBeginContour(tess);
        for (const GlyphPoint& p : contour) {
            // The tessellator keeps the pointer until gluTessEndPolygon, so each vertex must live
            // in store. The same pointer comes back as the data of TessVertex.
            store.push_back({p.x, p.y, z});
            gluTessVertex(tess, store.back().data(), store.back().data());
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
}

// Side walls: one quad per contour edge, facing out of the filled area (to the right of travel).
void DrawWalls(const GlyphOutline& glyph, double depth)
{
    glBegin(GL_QUADS);
    for (const auto& contour : glyph.contours) {
        const size_t n = contour.size();
        for (size_t i = 0; i < n; ++i) {
            const GlyphPoint& a = contour[i];
            // The modulo joins the last point back to the first, closing the contour.
            const GlyphPoint& b = contour[(i + 1) % n];
            const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
            // Zero-length edges are skipped to avoid dividing by len.
            if (len < 1e-12) continue;
            // (dy, -dx) / len points to the right of travel: an edge from (0, 0) to (1, 0) gets
            // the normal (0, -1).
            glNormal3d(dy / len, -dx / len, 0.0);
            glVertex3d(a.x, a.y, -depth);
            glVertex3d(b.x, b.y, -depth);
            glVertex3d(b.x, b.y, 0.0);
            glVertex3d(a.x, a.y, 0.0);
        }
    }
    glEnd();
}

} // namespace

unsigned BuildGlyphLists(const GlyphOutlineSet& outlines, double depth, GlyphMetricsFloat* metrics)
{
    // Cleared first so that codes without a built glyph report zero metrics.
    for (int c = 0; c < kGlyphListCount; ++c) metrics[c] = GlyphMetricsFloat{};
    // One contiguous block of lists; 0 means none could be allocated, which callers see as a
    // returned 0.
    const GLuint base = glGenLists(kGlyphListCount);
    if (base == 0) return 0;

    GLUtesselator* tess = gluNewTess();
    std::deque<std::vector<GLdouble>> store;
    // The combine callback gets no user data (the polygon data is nullptr), so it reaches store
    // through this global.
    gCombined = &store;
    if (tess) {
        gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(TessBegin));
        gluTessCallback(tess, GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(TessEnd));
        gluTessCallback(tess, GLU_TESS_VERTEX, reinterpret_cast<_GLUfuncptr>(TessVertex));
        gluTessCallback(tess, GLU_TESS_COMBINE, reinterpret_cast<_GLUfuncptr>(TessCombine));
        gluTessCallback(tess, GLU_TESS_ERROR, reinterpret_cast<_GLUfuncptr>(TessError));
        gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    }

    for (int c = 0; c < kGlyphListCount; ++c) {
        glNewList(base + static_cast<GLuint>(c), GL_COMPILE);
        // Codes past kGlyphsBuilt or past the loaded outlines still get an empty list, so calling
        // any code in the block is valid.
        if (c < kGlyphsBuilt && static_cast<size_t>(c) < outlines.glyphs.size()) {
            const GlyphOutline& g = outlines.glyphs[static_cast<size_t>(c)];
            // Without a tessellator, or for a glyph with no contours, the list holds only the
            // advance translation.
            if (tess && !g.contours.empty()) {
                TessellateFace(tess, g, 0.0, 1.0, store);
                TessellateFace(tess, g, -depth, -1.0, store);
                DrawWalls(g, depth);
                // Display lists copy vertex values at compile time, so the stored vertices can be
                // dropped after each glyph.
                store.clear();
            }
            // The translation sits inside the list, so glyphs called one after another advance the
            // pen by themselves.
            glTranslatef(g.cellIncX, g.cellIncY, 0.0f);
            metrics[c] = {g.blackBoxX, g.blackBoxY, g.originX, g.originY, g.cellIncX, g.cellIncY};
        }
        glEndList();
    }
    gCombined = nullptr;
    if (tess) gluDeleteTess(tess);
    return base;
}

double TextAdvance(const GlyphMetricsFloat* metrics, const char* text)
{
    double sum = 0.0;
    // Indexing by unsigned char keeps bytes above 127 from becoming negative indices. Example:
    // "ab" with cellIncX 0.5 and 0.6 gives 1.1.
    for (const char* p = text; *p; ++p) sum += metrics[static_cast<unsigned char>(*p)].cellIncX;
    return sum;
}

double CentringShift(const GlyphMetricsFloat* metrics, const char* text)
{
    // Half the advance to the left, plus 0.03 per character: for "ab" above, -0.55 + 0.06 = -0.49.
    return -0.5 * TextAdvance(metrics, text) + 0.03 * static_cast<double>(std::strlen(text));
}

void CallGlyph(unsigned fontListBase, unsigned char c)
{
    glCallList(fontListBase + c);
}

void CreateOutlineFont(RenderContext& context)
{
    const GlyphOutlineSet outlines =
        LoadGlyphOutlines(kOutlineFontFile, kOutlineFontFace, 0, kGlyphsBuilt, kGlyphDeviation);
    // fontListBase becomes 0 when no list block could be allocated.
    context.fontListBase = BuildGlyphLists(outlines, kGlyphDepth, context.glyphMetrics);
}
