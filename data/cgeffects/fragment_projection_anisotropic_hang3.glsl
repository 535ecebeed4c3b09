#version 120
// The first ornament's coloured element seen "through": drawn over everything (no depth test),
// it fades between the plain coloured look (scale2 = 1) and an x-ray look (scale2 = 0): the body
// turns transparent, its outline glows, and interference lines run over it at the frequency
// "scale" (3 gives a few broad rings over the ornament; the hundreds it ramps up to are finer than
// a pixel and break into shimmering moire). "alpha" is the tint (x 60), "alpha2" the phase.

uniform sampler2D decal;     // the frame so far, drawn before any ornament of this frame
uniform sampler2D light;     // the same frame, looked up where the light's projection puts the point
uniform sampler2D texture_;  // normal map of the filigree (looked up as "texture")
uniform sampler2D texture2;  // enamel and gilding, alpha = opacity
uniform vec3 alpha;          // tint x 60
uniform float alpha2;        // phase, grows by 0.1 a second
uniform float scale;         // pattern frequency, 3 .. 558
uniform float scale2;        // 1: plain look, 0: x-ray look

const vec2 kTexel = vec2(1.0 / 1024.0);
const vec2 kCaptureShare = vec2(0.78125, 0.5859375);
const vec3 kWindow = vec3(-0.38, 0.86, 0.34);

vec2 FrameAt(vec3 bend)
{
    vec2 screen = gl_TexCoord[5].xy * bend.x + gl_TexCoord[5].zw * bend.y + gl_TexCoord[6].xy * bend.z;
    return gl_FragCoord.xy * kTexel + screen * kCaptureShare;
}

// The same for the light's view of the point (the garden puts the light at the eye, so this is
// the fragment's own place again); the window position when the light cannot see it.
vec2 LightAt(vec3 bend)
{
    vec2 screen = gl_TexCoord[5].xy * bend.x + gl_TexCoord[5].zw * bend.y + gl_TexCoord[6].xy * bend.z;
    float w = gl_TexCoord[1].w;
    vec2 spot = w > 1e-4 ? gl_TexCoord[6].zw / w * kCaptureShare : gl_FragCoord.xy * kTexel;
    return spot + screen * kCaptureShare;
}

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec3 n = normalize(gl_TexCoord[1].xyz);
    vec3 t = gl_TexCoord[2].xyz - n * dot(n, gl_TexCoord[2].xyz);
    t = dot(t, t) > 1e-8 ? normalize(t) : vec3(0.0);
    vec3 b = cross(n, t);
    vec3 bump = texture2D(texture_, uv).xyz * 2.0 - 1.0;
    vec3 nb = normalize(t * bump.x + b * bump.y + n * max(bump.z, 0.2));
    vec3 v = normalize(gl_TexCoord[3].xyz);
    float facing = abs(dot(nb, v));
    vec3 tint = clamp(alpha * (1.0 / 60.0), 0.0, 1.5);
    vec3 l = normalize(gl_TexCoord[4].xyz);
    vec3 across = nb - v * dot(nb, v);

    // The plain look, as the other ornaments' elements.
    vec4 picture = texture2D(texture2, uv);
    float gold = smoothstep(0.12, 0.35, picture.r - picture.b);
    vec3 body = picture.rgb * mix(tint * 0.8, vec3(1.15, 1.0, 0.8), gold);
    float lit = 0.45 + 0.4 * max(dot(nb, l), 0.0) + 0.35 * max(dot(nb, kWindow), 0.0);
    vec3 behind = texture2D(decal, FrameAt(-0.35 * across)).rgb * tint * 0.9;
    vec3 plain = mix(behind, body * lit, picture.a);
    plain += pow(max(dot(nb, normalize(l + v)), 0.0), 80.0) * mix(vec3(1.0), vec3(1.0, 0.8, 0.45), gold);
    float fresnel = 0.05 + 0.95 * pow(1.0 - facing, 5.0);
    plain += texture2D(light, LightAt(1.2 * across)).rgb * fresnel * 0.6;

    // The x-ray look: the frame shows through, outlines glow cold, interference lines cross it.
    vec3 p = gl_TexCoord[7].xyz;
    float rings = sin(scale * (length(p.xy) * 2.0 + p.z * 0.35) - alpha2 * 40.0);
    float lines = sin(scale * 0.5 * (p.x * 0.8 - p.y * 0.6 + p.z * 0.9) + alpha2 * 25.0);
    float interference = 0.5 + 0.5 * rings * lines;
    float outline = pow(1.0 - facing, 2.0);
    vec3 cold = vec3(0.55, 0.85, 1.0) * tint;
    vec3 xray = texture2D(decal, FrameAt(-0.2 * across)).rgb * 0.7
              + cold * (outline * 1.3 + interference * (0.18 + 0.5 * outline) + 0.5 * gold * picture.a * 0.4);

    gl_FragColor = vec4(mix(xray, plain, clamp(scale2, 0.0, 1.0)), 1.0);
}
