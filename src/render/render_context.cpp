// Camera, light and material operations of the render context (see render_context.h).
#include "render/render_context.h"

#include <epoxy/gl.h>
#include <GL/glu.h>

void CameraRecord::BlendCamera(double t, const CameraRecord& from, const CameraRecord& to)
{
    const float s = static_cast<float>(t);
    const Vec3* fromVectors[3] = {&from.eye, &from.target, &from.up};
    const Vec3* toVectors[3] = {&to.eye, &to.target, &to.up};
    Vec3 blended[3];
    for (int i = 0; i < 3; ++i) {
        Vec3 step;
        Subtract(toVectors[i], fromVectors[i], &step);
        Scale(&step, s, &step);
        Add(fromVectors[i], &step, &blended[i]);
    }
    eye = blended[0];
    target = blended[1];
    up = blended[2];
}

void RenderContext::Present(double step)
{
    if (progressCallback)
        progressCallback(step);
}

void RenderContext::SetCamera(double eyeX, double eyeY, double eyeZ, double targetX, double targetY,
                            double targetZ, double upX, double upY, double upZ)
{
    camera.eye = Vec3(static_cast<float>(eyeX), static_cast<float>(eyeY), static_cast<float>(eyeZ));
    camera.target =
        Vec3(static_cast<float>(targetX), static_cast<float>(targetY), static_cast<float>(targetZ));
    camera.up = Vec3(static_cast<float>(upX), static_cast<float>(upY), static_cast<float>(upZ));
}

void RenderContext::ApplyCamera() const
{
    gluLookAt(camera.eye.x, camera.eye.y, camera.eye.z, camera.target.x, camera.target.y,
              camera.target.z, camera.up.x, camera.up.y, camera.up.z);
}

void RenderContext::SetMaterialColours(double ambientR, double ambientG, double ambientB,
                                     double diffuseR, double diffuseG, double diffuseB)
{
    materialAmbient[0] = ambientR;
    materialAmbient[1] = ambientG;
    materialAmbient[2] = ambientB;
    materialDiffuse[0] = diffuseR;
    materialDiffuse[1] = diffuseG;
    materialDiffuse[2] = diffuseB;
}

void RenderContext::ApplyLight() const
{
    const GLfloat position[4] = {lightDirection.x, lightDirection.y, lightDirection.z, 0.0f};
    const GLfloat ambient[4] = {static_cast<GLfloat>(lightAmbient[0]),
                                static_cast<GLfloat>(lightAmbient[1]),
                                static_cast<GLfloat>(lightAmbient[2]), 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
}

void RenderContext::ApplyMaterial() const
{
    const GLfloat ambient[4] = {static_cast<GLfloat>(materialAmbient[0]),
                                static_cast<GLfloat>(materialAmbient[1]),
                                static_cast<GLfloat>(materialAmbient[2]),
                                static_cast<GLfloat>(materialAlpha)};
    const GLfloat diffuse[4] = {static_cast<GLfloat>(materialDiffuse[0]),
                                static_cast<GLfloat>(materialDiffuse[1]),
                                static_cast<GLfloat>(materialDiffuse[2]),
                                static_cast<GLfloat>(materialAlpha)};
    // Through colour material, so the colour-material mode (front, diffuse) and the current
    // colour (the diffuse colour) end as the scenes expect them.
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT, GL_AMBIENT);
    glColor4fv(ambient);
    glColorMaterial(GL_FRONT, GL_DIFFUSE);
    glColor4fv(diffuse);
    glDisable(GL_COLOR_MATERIAL);
    // Some drivers (Mesa) copy the current colour into the material only at the next flush
    // point, so a colour set while colour material is on can be lost when the mode switches.
    // Setting both explicitly gives the same material on every driver.
    glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
}
