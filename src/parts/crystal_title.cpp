// Title along a path: a frame per glyph from the path's direction, the glyph's own advance
// discarded (placement comes from the running x alone).
#include "parts/crystal_title.h"

#include "core/show_context.h"
#include "render/outline_text.h"
#include "render/random.h"
#include "render/spline_path.h"
#include "render/vec3.h"

#include <epoxy/gl.h>

#include <cmath>
#include <string>

void TitleOnPath(ShowContext& context, double& T, double& glyphSize, double& start, double& spacing,
                 SplinePath& path, const char* text)
{
    glPushMatrix();
    // The text is taken as it stands: it is never used as a format, so a "%" is just a glyph.
    const std::string line = text ? text : "";
    glPushAttrib(GL_LIST_BIT);
    glListBase(context.fontListBase);
    double x = start;
    for (size_t i = 0; i < line.size(); ++i) {
        if (i > 0) x += context.glyphMetrics[static_cast<unsigned char>(line[i - 1])].cellIncX;
        const double r = Random01();
        const double v = std::pow(1.02 * std::sin((2.0 * r + 1.0) * T * 0.7), 40.0) + 1.0;
        context.SetMaterialColours(0.02, 0.1, 0.1, 0.2 * v, 0.5 * v, 0.6 * v);
        context.ApplyMaterial();

        const PathFrame frame = FrameAlongPath(path, spacing * x);
        const Vec3& p = frame.point;

        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPushMatrix();
        glMatrixMode(GL_MODELVIEW);
        glTranslatef(p.x, p.y, p.z);
        glMultMatrixf(frame.matrix);
        glScalef(1, -1, 1);
        glScalef(1, 1, -1);
        glRotatef(90, 1, 0, 0);
        glScalef(1, 1, -1);
        const float g = static_cast<float>(glyphSize);
        glScalef(g, g, g);
        CallGlyph(context.fontListBase, static_cast<unsigned char>(line[i]));
        glPopMatrix();
        glPopAttrib();
    }
    glPopAttrib();
    glPopMatrix();
}
