#version 120
// Fragment stage of the house: bump-mapped per-pixel light with a highlight stretched along the
// texture's u direction (slate courses, wood grain and plaster streak sideways), lit by a spot light
// whose picture ("light", the window-and-leaves cookie) is projected from the light's eye. Outside
// the light's frustum, or behind it, the cookie is zero: there the house keeps a soft fill from
// the viewer and a rim, so it reads wherever it stands. Window glass (a picture with alpha) lets
// 1 - alpha of its picture glow: lit rooms behind curtains.
// Inputs: "texture2" the colour picture, "texture" the normal map (declared texture_, a GLSL
// built-in name), "light" the cookie; "decal" is the same cookie and not needed here.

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

// x to the power 40 by multiplying: the same curve as pow, without a logarithm and an exponential.
float Power40(float x)
{
    float x2 = x * x;
    float x4 = x2 * x2;
    float x8 = x4 * x4;
    float x32 = x8 * x8 * x8 * x8;
    return x32 * x8;
}

void main()
{
    vec3 n = normalize(worldNormal);
    vec3 t = worldTangent - n * dot(n, worldTangent);
    t = normalize(dot(t, t) > 1e-12 ? t : cross(n, vec3(0.36, 0.48, 0.8)));
    vec3 b = cross(n, t);
    // A slot without a normal map samples black: treat it as flat.
    vec3 bump = texture2D(texture_, uv).xyz;
    vec3 tangentNormal = dot(bump, bump) < 0.01 ? vec3(0.0, 0.0, 1.0) : bump * 2.0 - 1.0;
    vec3 N = normalize(t * tangentNormal.x + b * tangentNormal.y + n * tangentNormal.z);

    vec3 V = normalize(toEye);
    vec3 L = normalize(toLight);
    vec3 H = normalize(L + V);

    // The cookie at the light's projected coordinates; zero behind the light and off its picture.
    vec2 st = lightCoord.xy / max(lightCoord.w, 1e-5);
    float inside = step(0.0, lightCoord.w) * step(0.0, st.x) * step(st.x, 1.0) * step(0.0, st.y) * step(st.y, 1.0);
    vec3 cookie = texture2D(light, st).rgb * inside;

    float NdotL = dot(N, L);
    float diffuse = max(NdotL, 0.0);
    // Kajiya-Kay highlight along the tangent, faded in as the surface turns to the light.
    float TdotH = dot(t, H);
    float streak = Power40(max(1.0 - TdotH * TdotH, 0.0)) * smoothstep(0.0, 0.25, NdotL);

    float facing = max(dot(N, V), 0.0);
    float fill = 0.2 + 0.42 * facing;
    float away = 1.0 - facing;
    float rim = 0.22 * (away * away * away);

    vec4 colour = texture2D(texture2, uv);
    vec3 base = colour.rgb * clamp(tint.rgb, 0.0, 2.0);
    vec3 lit = base * (fill + 1.25 * diffuse * cookie) + cookie * streak * 0.45 + rim * base;
    vec3 glow = colour.rgb * (1.0 - colour.a) * 1.15;
    gl_FragColor = vec4(lit + glow, 1.0);
}
