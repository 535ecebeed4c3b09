#version 120
// Fragment stage of a statue that stands wholly outside the spot light's picture: the statue's
// light with the cookie at zero, where the spot's diffuse light and its highlight add nothing.
// What remains (the fill from the viewer, the rim and the gloss on the bump-mapped normal) is
// computed as in the lit program, so the two agree on such a statue.
// Inputs: "texture2" the colour picture, "texture" the normal map (declared texture_).

uniform sampler2D texture_;
uniform sampler2D texture2;

varying vec3 worldNormal;
varying vec3 worldTangent;
varying vec3 toEye;
varying vec2 uv;
varying vec4 tint;

// x to the power 24 by multiplying.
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

    float NdotV = dot(N, V);
    float fill = 0.16 + 0.55 * clamp((NdotV + 0.3) / 1.3, 0.0, 1.0);
    float away = 1.0 - max(NdotV, 0.0);
    float rim = away * away * sqrt(away);  // to the power 2.5
    float gloss = Power24(max(NdotV, 0.0)) * 0.18;

    vec3 colour = texture2D(texture2, uv).rgb;
    vec3 shade = clamp(tint.rgb, 0.0, 1.5);
    vec3 base = colour * shade;
    vec3 lit = base * fill + (gloss + 0.35 * rim) * (0.3 + 0.7 * shade) + 0.08 * rim;
    gl_FragColor = vec4(lit, 1.0);
}
