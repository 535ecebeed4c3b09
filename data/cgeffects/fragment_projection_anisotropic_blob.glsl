#version 120
// Metaball tube, fragment stage: a glowing, glassy skin. The previous frame ("decal", "light": the
// part's last scene capture) is seen through the surface, bent along the normal, and tinted; a hot
// fresnel rim outlines every blob; a soft highlight comes from the light below and a sharp one from
// the eye. All from position and normal only (the tube has no texture coordinates).

uniform sampler2D decal;
uniform sampler2D light;
uniform sampler2D texture_;        // looked up as "texture"; the tube has none of its own
uniform sampler2D texture2;

varying vec3 worldNormal;
varying vec3 toEye;
varying vec3 toLight;
varying vec3 worldPosition;
varying vec4 screenHere;
varying vec4 screenBent;
varying vec4 tint;

const vec2 captureArea = vec2(0.78125, 0.5859375);   // 800 x 600 of 1024 x 1024

vec2 CaptureCoordinates(vec4 clip)
{
    vec2 p = clip.xy / max(clip.w, 1e-4) * 0.5 + 0.5;
    return clamp(p, 0.002, 0.998) * captureArea;
}

void main()
{
    vec3 V = normalize(toEye);
    vec3 N = normalize(worldNormal);
    // Inside faces (through the holes and the open ends) are lit as if seen from outside.
    if (dot(N, V) < 0.0) N = -N;
    vec3 L = normalize(toLight);
    float facing = max(dot(N, V), 0.0);
    float fresnel = pow(1.0 - facing, 2.0);

    // Refraction of the previous frame: between the point's own screen position and the bent one.
    vec2 here = CaptureCoordinates(screenHere);
    vec2 bent = CaptureCoordinates(screenBent);
    vec3 behind = texture2D(decal, mix(here, bent, 0.6)).rgb;
    // The reflected direction picks a second, mirrored sample for a shimmer that moves with the
    // tube's writhing.
    vec3 R = reflect(-V, N);
    vec3 mirrored = texture2D(light, (0.5 + 0.45 * R.xz) * captureArea).rgb;

    float diffuse = 0.5 + 0.5 * dot(N, L);
    float highlight = pow(max(dot(N, normalize(L + V)), 0.0), 24.0);
    float glint = pow(facing, 40.0);

    // The capture is composed with two glows on top, which roughly triple flat areas: the skin
    // stays dark where it faces the eye and the light lives in the rims. The previous frame comes
    // back at well under its own brightness, so the feedback settles instead of running away.
    vec3 warm = tint.rgb;
    vec3 colour = warm * (0.04 + 0.08 * diffuse);
    colour += (0.26 * behind + 0.1 * mirrored) * (0.4 + 0.6 * warm);
    // The rim: orange, turning white-hot at the very edge.
    colour += fresnel * (0.75 * warm + 0.35 * fresnel * vec3(1.0, 0.9, 0.7));
    colour += 0.3 * highlight * vec3(0.9, 0.8, 0.7) + 0.12 * glint * vec3(1.0, 0.9, 0.8);
    gl_FragColor = vec4(colour, 1.0);
}
