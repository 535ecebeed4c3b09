#version 120
// Glass box ring and shards, vertex stage: object -> world through the mesh's object matrix, then
// the camera's projection; hands the fragment stage a world-space frame for the streak highlight,
// the position in the light's projection (for the projected previous frame) and a distance fog.
// Inputs: box model vertices (POSITION, NORMAL, TEXCOORD0 = uv, TEXCOORD1 = tangent along the box's
// length), COLOR0 = the scene's tint, which may exceed 1 or go negative while a box flickers, so it
// travels in a varying of its own instead of the clamped gl_FrontColor.

uniform mat4 ModelViewProj;        // projection x camera view (no object transform)
uniform mat4 ModelViewObject;      // object -> world
uniform mat4 ModelViewLightProj;   // world -> light's projective texture coordinates
uniform vec3 CameraPos;            // world eye
uniform vec3 LightPos;             // world light eye

varying vec3 worldNormal;
varying vec3 worldTangent;
varying vec3 toEye;
varying vec3 toLight;
varying vec4 lightCoord;
varying vec4 tint;
varying float fog;                 // 1 near the eye, falling to 0 towards the far ends of the tunnel

// Fog distance scale: a box 45 units away keeps e^-1 of its light, one at the tunnel's far end
// (85 units) about 3 %.
const float fogDistance = 45.0;

void main()
{
    vec4 world = ModelViewObject * gl_Vertex;
    gl_Position = ModelViewProj * world;

    // Normals follow the inverse transpose (the cofactors, sign-corrected) since the boxes are
    // scaled unevenly (0.4 across); tangents follow the matrix itself.
    mat3 m = mat3(ModelViewObject);
    mat3 cofactors = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    float det = dot(m[0], cofactors[0]);
    worldNormal = (det < 0.0 ? -1.0 : 1.0) * (cofactors * gl_Normal);
    worldTangent = m * gl_MultiTexCoord1.xyz;

    toEye = CameraPos - world.xyz;
    toLight = LightPos - world.xyz;
    lightCoord = ModelViewLightProj * world;
    tint = gl_Color;
    float d = length(toEye) / fogDistance;
    fog = exp(-d * d);
    gl_TexCoord[0] = gl_MultiTexCoord0;
}
