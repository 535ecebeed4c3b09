// Counts the primitives a drawing routine sends through GL, using feedback mode: polygons and
// line segments as the rasteriser would receive them (after clipping, before culling is off).
#pragma once

#include <epoxy/gl.h>

#include <functional>
#include <vector>

struct PrimitiveCount
{
    int polygons = 0;
    int lines = 0;
    int points = 0;
};

// Runs draw under a huge orthographic view (nothing is clipped) in feedback mode.
inline PrimitiveCount CountPrimitives(const std::function<void()>& draw)
{
    std::vector<GLfloat> buffer(1 << 20);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-1000, 1000, -1000, 1000, -1000, 1000);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint used = glRenderMode(GL_RENDER);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();

    PrimitiveCount count;
    for (GLint i = 0; i < used;) {
        const GLint token = static_cast<GLint>(buffer[static_cast<size_t>(i)]);
        if (token == GL_POLYGON_TOKEN) {
            ++count.polygons;
            i += 2 + 3 * static_cast<GLint>(buffer[static_cast<size_t>(i) + 1]);
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            ++count.lines;
            i += 1 + 2 * 3;
        } else if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN ||
                   token == GL_COPY_PIXEL_TOKEN) {
            if (token == GL_POINT_TOKEN) ++count.points;
            i += 1 + 3;
        } else {   // pass-through marker
            i += 2;
        }
    }
    return count;
}
