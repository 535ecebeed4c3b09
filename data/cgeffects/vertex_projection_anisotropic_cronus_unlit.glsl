#version 120
// Vertex stage of a statue that stands wholly outside the spot light's picture (see the fragment
// stage of the same name): the statue's vertex stage without the light's coordinates and
// direction, which such a statue never uses. Everything it hands on is computed as there.

uniform mat4 ModelViewProj;
uniform mat4 ModelViewObject;
uniform vec3 CameraPos;

varying vec3 worldNormal;
varying vec3 worldTangent;
varying vec3 toEye;
varying vec2 uv;
varying vec4 tint;

void main()
{
    vec4 world = ModelViewObject * gl_Vertex;
    gl_Position = ModelViewProj * world;
    vec3 c0 = ModelViewObject[0].xyz;
    vec3 c1 = ModelViewObject[1].xyz;
    vec3 c2 = ModelViewObject[2].xyz;
    mat3 cofactor = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1));
    worldNormal = cofactor * gl_Normal;
    worldTangent = mat3(c0, c1, c2) * gl_MultiTexCoord1.xyz;
    toEye = CameraPos - world.xyz;
    uv = gl_MultiTexCoord0.xy;
    tint = gl_Color;
}
