#version 120
// Fragment stage of the statues: polished stone and bronze with bump-mapped per-pixel light, a
// highlight stretched along the texture's u direction, and the spot light's projected cookie
// ("light") where a statue stands inside the light's frustum (zero behind it or off its picture).
// The statues mostly stand outside the cone, so a soft wrap-around fill from the viewer and a rim
// shape them; the rim keeps a little light even for the darkest tints, so every figure keeps its
// outline against the wall.
// Inputs: "texture2" the colour picture, "texture" the normal map (declared texture_, a GLSL
// built-in name), "light" the cookie; "decal" is the same cookie and not needed here. The tint
// (the statue's colour) may be negative or above one: it is held to 0..1.5.

uniform sampler2D decal;
uniform sampler2D light;
uniform sampler2D texture_;
uniform sampler2D texture2;

varying vec3 worldNormal;
varying vec3 worldTangent;
varying vec3 toEye;
varying vec3 toLight;
varying vec4 lightCoord;
varying vec2 uv;
varying vec4 tint;

// x to the power 24 by multiplying: the same curve as pow, without a logarithm and an exponential.
float Power24(float x)
{
    float x3 = x * x * x;
    float x6 = x3 * x3;
    float x12 = x6 * x6;
    return x12 * x12;
}

void main()
{
    vec3 n = normalize(worldNormal);
    vec3 t = worldTangent - n * dot(n, worldTangent);
    t = normalize(dot(t, t) > 1e-12 ? t : cross(n, vec3(0.36, 0.48, 0.8)));
    vec3 b = cross(n, t);
    vec3 bump = texture2D(texture_, uv).xyz;
    vec3 tangentNormal = dot(bump, bump) < 0.01 ? vec3(0.0, 0.0, 1.0) : bump * 2.0 - 1.0;
    vec3 N = normalize(t * tangentNormal.x + b * tangentNormal.y + n * tangentNormal.z);

    vec3 V = normalize(toEye);
    vec3 L = normalize(toLight);
    vec3 H = normalize(L + V);

    vec2 st = lightCoord.xy / max(lightCoord.w, 1e-5);
    float inside = step(0.0, lightCoord.w) * step(0.0, st.x) * step(st.x, 1.0) * step(0.0, st.y) * step(st.y, 1.0);
    vec3 cookie = texture2D(light, st).rgb * inside;

    float NdotL = dot(N, L);
    float diffuse = max(NdotL, 0.0);
    float TdotH = dot(t, H);
    float streak = Power24(max(1.0 - TdotH * TdotH, 0.0)) * smoothstep(0.0, 0.25, NdotL);

    // Fill from the viewer, wrapped so the turned-away sides fall off softly as on marble.
    float NdotV = dot(N, V);
    float fill = 0.16 + 0.55 * clamp((NdotV + 0.3) / 1.3, 0.0, 1.0);
    float away = 1.0 - max(NdotV, 0.0);
    float rim = away * away * sqrt(away);  // to the power 2.5
    // A faint gloss from the viewer's side: the polish of the stone.
    float gloss = Power24(max(NdotV, 0.0)) * 0.18;

    vec3 colour = texture2D(texture2, uv).rgb;
    vec3 shade = clamp(tint.rgb, 0.0, 1.5);
    vec3 base = colour * shade;
    vec3 lit = base * (fill + 1.2 * diffuse * cookie) + cookie * streak * 0.5 + (gloss + 0.35 * rim) * (0.3 + 0.7 * shade)
             + 0.08 * rim;
    gl_FragColor = vec4(lit, 1.0);
}
