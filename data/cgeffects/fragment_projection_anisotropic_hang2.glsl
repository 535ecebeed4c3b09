#version 120
// The hanging ornament's coloured element: crown, thread, two spiral bands and the cut drop, in
// coloured glass with gilded filigree. "alpha" is the copy's colour (components about 15..70, so
// it is scaled down here); "alpha2" a slowly advancing phase that runs a sheen along the bands.
// The material picture's alpha ("texture2", a BLEND picture) says how opaque the enamel is: the
// clear windows show the frame behind them ("decal", the frame drawn so far) bent and tinted.

uniform sampler2D decal;     // the frame so far (1024 x 1024 capture, picture in the lower left)
uniform sampler2D light;     // the same frame, looked up where the light's projection puts the point
uniform sampler2D texture_;  // normal map of the filigree (looked up as "texture")
uniform sampler2D texture2;  // enamel and gilding, alpha = opacity
uniform vec3 alpha;          // copy colour x 50
uniform float alpha2;        // phase, grows by 0.1 a second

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
    float facing = clamp(dot(nb, v), 0.0, 1.0);
    float fresnel = 0.05 + 0.95 * pow(1.0 - facing, 5.0);

    vec4 picture = texture2D(texture2, uv);
    vec3 glass = clamp(alpha * 0.02, 0.0, 1.6);
    // Gilding (warm, saturated texels) keeps its own colour; enamel takes the copy's.
    float gold = smoothstep(0.12, 0.35, picture.r - picture.b);
    vec3 body = picture.rgb * mix(glass, vec3(1.15, 1.0, 0.8), gold);

    vec3 l = normalize(gl_TexCoord[4].xyz);
    float lit = 0.45 + 0.4 * max(dot(nb, l), 0.0) + 0.35 * max(dot(nb, kWindow), 0.0);
    vec3 across = nb - v * dot(nb, v);
    vec3 behind = texture2D(decal, FrameAt(-0.35 * across)).rgb * glass * 1.1;
    vec3 colour = mix(behind, body * lit, picture.a);

    // Sheen running along the band, highlights (gold ones warm), reflection at grazing angles.
    float sheen = pow(0.5 + 0.5 * sin(6.2831853 * (uv.s * 0.5 - alpha2 * 2.0)), 16.0) * (0.25 + 0.5 * gold);
    vec3 h = normalize(l + v);
    float spot = pow(max(dot(nb, h), 0.0), 80.0);
    vec3 hw = normalize(kWindow + v);
    float streak = pow(max(dot(nb, hw), 0.0), 40.0) * 0.6;
    vec3 shine = mix(vec3(1.0), vec3(1.0, 0.8, 0.45), gold);
    vec3 beside = texture2D(light, LightAt(1.2 * across)).rgb;
    colour += shine * (spot + streak + sheen) + beside * fresnel * 0.6;
    gl_FragColor = vec4(colour, 1.0);
}
