#version 120
// Metaball tube, vertex stage. The tube arrives as bare triangles: POSITION (lattice x 0.09) and
// NORMAL only, with COLOR0 its warm tint; texture coordinates are stale and unused.
// "ModelViewObject" holds the frame the scene set for the tube: axes x -> x, y -> z, z -> -y, so
// the tube stands upright with its thin, three-stranded end (the lattice's first slices) on top,
// and a translation 6.6 down. The tube is lifted by 2.1 of those units so that its top end stands
// at the origin: the point the orbit camera circles and looks at, where the shards are born and
// flash as they leave the tube. (Centred any higher, the tube would swallow those flashes.)
// Hands the fragment stage the world normal, the directions to the eye and the light, and the
// screen positions of the point and of a point one normal-length away (for the refraction).

uniform mat4 ModelViewProj;        // projection x camera view
uniform mat4 ModelViewObject;      // the tube's frame
uniform mat4 ModelViewLightProj;   // set by the loader; the tube casts no projection, so unused
uniform vec3 CameraPos;
uniform vec3 LightPos;

varying vec3 worldNormal;
varying vec3 toEye;
varying vec3 toLight;
varying vec3 worldPosition;
varying vec4 screenHere;           // clip position of the point
varying vec4 screenBent;           // clip position of the point pushed along its normal
varying vec4 tint;

const vec3 lift = vec3(0.0, 2.1, 0.0);
const float bendLength = 0.8;      // world units; how far the refraction looks through the surface

void main()
{
    vec4 world = ModelViewObject * gl_Vertex + vec4(lift, 0.0);
    world.w = 1.0;
    gl_Position = ModelViewProj * world;
    vec3 n = normalize(mat3(ModelViewObject) * gl_Normal);
    worldNormal = n;
    worldPosition = world.xyz;
    toEye = CameraPos - world.xyz;
    toLight = LightPos - world.xyz;
    screenHere = gl_Position;
    screenBent = ModelViewProj * vec4(world.xyz - bendLength * n, 1.0);
    tint = gl_Color;
}
