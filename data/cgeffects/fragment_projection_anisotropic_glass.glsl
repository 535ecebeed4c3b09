#version 120
// Drinking glass, fragment stage: the capture behind the glass ("decal") seen refracted through
// the bumped surface, a fresnel edge, an anisotropic highlight along the tangent, the material
// colour's alpha (a BLEND picture) as the frosted band.

uniform sampler2D decal;
uniform sampler2D light;
uniform sampler2D texture_;        // looked up as "texture"
uniform sampler2D texture2;

varying vec3 worldNormal;
varying vec3 worldTangent;
varying vec3 toEye;
varying vec3 toLight;
varying vec4 lightCoord;
varying vec4 screenHere;
varying float fog;

const vec2 captureArea = vec2(0.78125, 0.5859375);

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec3 N = normalize(worldNormal);
    vec3 T = normalize(worldTangent - N * dot(N, worldTangent));
    vec3 B = cross(N, T);
    vec3 bump = texture2D(texture_, uv).xyz * 2.0 - 1.0;
    vec3 Nb = normalize(T * bump.x + B * bump.y + N * bump.z);
    vec3 V = normalize(toEye);
    vec3 L = normalize(toLight);
    vec3 H = normalize(L + V);

    vec2 screen = screenHere.xy / max(screenHere.w, 1e-4) * 0.5 + 0.5;
    vec2 offset = 0.04 * (bump.xy + 0.5 * Nb.xy);
    vec3 behind = texture2D(decal, clamp(screen + offset, 0.0, 1.0) * captureArea).rgb;
    vec4 glass = texture2D(texture2, uv);
    float fresnel = 0.08 + 0.92 * pow(1.0 - abs(dot(Nb, V)), 5.0);
    float th = dot(T, H);
    float streak = pow(sqrt(max(1.0 - th * th, 0.0)), 60.0);

    vec3 colour = mix(behind * glass.rgb, glass.rgb * gl_Color.rgb, 0.3 * glass.a);
    colour += fresnel * vec3(0.7, 0.8, 0.9) + streak * vec3(0.6);
    if (lightCoord.w > 0.0) colour += 0.15 * texture2D(light, clamp(lightCoord.xy / lightCoord.w, 0.0, 1.0) * captureArea).rgb;
    gl_FragColor = vec4(colour * fog, 1.0);
}
