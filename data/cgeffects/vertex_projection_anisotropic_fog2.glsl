#version 120
// Drinking glass, vertex stage (the model is loaded with the glass box part but not drawn in the
// show): world frame, the light's projection, a distance fog like the boxes'.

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
varying vec4 screenHere;
varying float fog;

void main()
{
    vec4 world = ModelViewObject * gl_Vertex;
    gl_Position = ModelViewProj * world;
    mat3 m = mat3(ModelViewObject);
    mat3 cofactors = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    worldNormal = (dot(m[0], cofactors[0]) < 0.0 ? -1.0 : 1.0) * (cofactors * gl_Normal);
    worldTangent = m * gl_MultiTexCoord1.xyz;
    toEye = CameraPos - world.xyz;
    toLight = LightPos - world.xyz;
    lightCoord = ModelViewLightProj * world;
    screenHere = gl_Position;
    float d = length(toEye) / 60.0;
    fog = exp(-d * d);
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
}
