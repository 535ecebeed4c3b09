#version 120
// Vertex stage of the house: world position, the frame for per-pixel bump lighting, the point's
// coordinates in the light's projected picture, and the directions to the eye and to the light.
// ModelViewObject takes the mesh to the world (scene transform, node pose and the house's
// 0.75 x-scale); ModelViewProj is the camera's projection x view; ModelViewLightProj maps the world
// into the light's 0..1 picture space (divide by w; w <= 0 is behind the light).
// Inputs: position, normal, texture coordinates (unit 0), the u tangent (unit 1), the tint (colour).

uniform mat4 ModelViewProj;
uniform mat4 ModelViewObject;
uniform mat4 ModelViewLightProj;
uniform vec3 CameraPos;
uniform vec3 LightPos;

varying vec3 worldNormal;
varying vec3 worldTangent;
varying vec3 toEye;
varying vec3 toLight;
varying vec4 lightCoord;
varying vec2 uv;
varying vec4 tint;

void main()
{
    vec4 world = ModelViewObject * gl_Vertex;
    gl_Position = ModelViewProj * world;
    lightCoord = ModelViewLightProj * world;
    // Normals go through the cofactor matrix (the inverse transpose up to scale), which stays
    // right under the non-uniform scale; tangents through the matrix itself.
    vec3 c0 = ModelViewObject[0].xyz;
    vec3 c1 = ModelViewObject[1].xyz;
    vec3 c2 = ModelViewObject[2].xyz;
    mat3 cofactor = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1));
    worldNormal = cofactor * gl_Normal;
    worldTangent = mat3(c0, c1, c2) * gl_MultiTexCoord1.xyz;
    toEye = CameraPos - world.xyz;
    toLight = LightPos - world.xyz;
    uv = gl_MultiTexCoord0.xy;
    tint = gl_Color;
}
