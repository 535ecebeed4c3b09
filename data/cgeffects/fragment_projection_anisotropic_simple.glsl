#version 120
// Glass box ring and shards, fragment stage: brushed-metal boxes tinted by the scene colour, a
// streak highlight along the box's length whose sharpness is "alpha2" (4 in the tunnel, rising to
// about 30 around the metaball), and the part's previous frame projected from the light, which
// feeds the picture back into itself. Everything fades to black with the vertex stage's fog.
// Textures: "texture2" the material colour, "texture" its normal map (tangent space), "decal" and
// "light" the previous scene capture (a 1024 x 1024 texture whose lower-left 800 x 600 holds the
// picture).

uniform sampler2D decal;
uniform sampler2D light;
uniform sampler2D texture_;        // looked up as "texture"
uniform sampler2D texture2;
uniform float alpha2;              // streak sharpness

varying vec3 worldNormal;
varying vec3 worldTangent;
varying vec3 toEye;
varying vec3 toLight;
varying vec4 lightCoord;
varying vec4 tint;
varying float fog;

const vec2 captureArea = vec2(0.78125, 0.5859375);   // 800 x 600 of 1024 x 1024

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec3 N = normalize(worldNormal);
    vec3 T = normalize(worldTangent - N * dot(N, worldTangent));
    vec3 B = cross(N, T);
    vec3 bump = texture2D(texture_, uv).xyz * 2.0 - 1.0;
    N = normalize(T * bump.x + B * bump.y + N * bump.z);
    T = normalize(T - N * dot(N, T));

    vec3 V = normalize(toEye);
    vec3 L = normalize(toLight);
    vec3 H = normalize(L + V);
    float diffuse = max(dot(N, L), 0.0);
    // Kajiya-Kay: brightest where the half vector is perpendicular to the streak direction.
    float th = dot(T, H);
    float streak = pow(sqrt(max(1.0 - th * th, 0.0)), 2.0 * max(alpha2, 1.0));
    // A second, view-only streak keeps the boxes alive where the light is behind them.
    float tv = dot(T, V);
    float sheen = pow(sqrt(max(1.0 - tv * tv, 0.0)), 4.0 * max(alpha2, 1.0));

    vec3 metal = texture2D(texture2, uv).rgb;
    vec3 colour = tint.rgb * metal * (0.25 + 0.75 * diffuse);
    colour += tint.rgb * (0.9 * streak + 0.35 * sheen) + vec3(0.25 * streak * streak);

    // The previous frame, as the light sees it: zero behind the light and outside its frustum.
    if (lightCoord.w > 0.0) {
        vec2 p = lightCoord.xy / lightCoord.w;
        if (all(greaterThan(p, vec2(0.0))) && all(lessThan(p, vec2(1.0)))) {
            vec3 seen = 0.5 * (texture2D(decal, p * captureArea).rgb + texture2D(light, (1.0 - p) * captureArea).rgb);
            colour += 0.55 * seen * (0.4 + 0.6 * metal) * (0.5 + 0.5 * abs(tint.rgb));
        }
    }
    gl_FragColor = vec4(colour * fog, 1.0);
}
