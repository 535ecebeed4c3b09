#version 120
// Vertex stage of the tentacle and cube shading (the closing scene's two models, loaded as two
// program pairs). Places the mesh in the world with its object matrix and hands the fragment
// stage everything in world space: the surface frame (normal, tangent = dP/du), the directions
// to the eye and to the light, and the position in the light's projective texture space.
// The matrices are snapshots the model renderer takes per draw:
//   ModelViewObject     object -> world (placement, turn, node pose, scale)
//   ModelViewProj       world -> clip (the camera's look-at and projection only)
//   ModelViewLightProj  world -> light texture space (0..1 after the divide by w)
// Built-in varyings carry the interface, so the pair links as two separable programs:
//   gl_TexCoord[0] texture coordinates, [1] normal, [2] tangent, [3] to the eye, [4] to the
//   light, [5] light-space position; gl_FrontColor the scene's tint.

uniform mat4 ModelViewProj;
uniform mat4 ModelViewObject;
uniform mat4 ModelViewLightProj;
uniform vec3 CameraPos;
uniform vec3 LightPos;

void main()
{
    vec4 world = ModelViewObject * gl_Vertex;
    gl_Position = ModelViewProj * world;
    // The models are drawn without scale, so the object matrix's upper 3 x 3 turns normals too.
    mat3 turn = mat3(ModelViewObject);
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_TexCoord[1] = vec4(turn * gl_Normal, 0.0);
    gl_TexCoord[2] = vec4(turn * gl_MultiTexCoord1.xyz, 0.0);
    gl_TexCoord[3] = vec4(CameraPos - world.xyz, 0.0);
    gl_TexCoord[4] = vec4(LightPos - world.xyz, 0.0);
    gl_TexCoord[5] = ModelViewLightProj * world;
    gl_FrontColor = gl_Color;
}
