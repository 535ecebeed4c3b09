#version 120
// Vertex stage of the hanging glass bulb (mesh 0 of the hang model).
// Passes the fragment stage what it needs to bend the frame behind the glass: the world-space
// normal and tangent, the directions to the camera and the light, where the light's projection
// puts the point (texture coordinates 6.zw and 1.w: x, y and w before the divide), and how the
// fragment's screen position moves per world unit along x, y and z (so a bend given in world
// units becomes an offset in the frame capture that shrinks with distance, as a real lens does).
// Inputs: position (mesh-local), normal, texture coordinates (unit 0), tangent (unit 1).

uniform mat4 ModelViewProj;       // projection x camera view; the object transform is not in it
uniform mat4 ModelViewObject;     // object -> world of the mesh being drawn
uniform mat4 ModelViewLightProj;  // world -> projective light texture space (0..1 after the divide)
uniform vec3 CameraPos;           // world eye
uniform vec3 LightPos;            // world light position (the garden puts the light at the eye)

// Screen-space (0..1 across the viewport) derivative of the projected point along one world axis.
vec2 ScreenDerivative(vec4 clip, vec4 column)
{
    float w = max(clip.w, 0.05);
    return 0.5 * (column.xy * w - clip.xy * column.w) / (w * w);
}

void main()
{
    vec4 world = ModelViewObject * gl_Vertex;
    vec4 clip = ModelViewProj * world;
    gl_Position = clip;
    mat3 toWorld = mat3(ModelViewObject);
    gl_TexCoord[0] = gl_MultiTexCoord0;
    vec4 lightSpot = ModelViewLightProj * world;
    gl_TexCoord[1] = vec4(normalize(toWorld * gl_Normal), lightSpot.w);
    gl_TexCoord[2] = vec4(toWorld * gl_MultiTexCoord1.xyz, 0.0);
    gl_TexCoord[3] = vec4(CameraPos - world.xyz, 0.0);
    gl_TexCoord[4] = vec4(LightPos - world.xyz, 0.0);
    gl_TexCoord[5] = vec4(ScreenDerivative(clip, ModelViewProj[0]), ScreenDerivative(clip, ModelViewProj[1]));
    gl_TexCoord[6] = vec4(ScreenDerivative(clip, ModelViewProj[2]), lightSpot.xy);
    gl_TexCoord[7] = vec4(gl_Vertex.xyz, 1.0);
}
