#version 120
// The hanging glass bulb: clear blown glass that bends the frame drawn behind it.
// "decal" holds the frame drawn so far this frame (a 1024 x 1024 capture whose picture fills the
// lower left, one texel per window pixel), so the fragment's own window position addresses the
// scene directly behind it. The view ray is bent by the bumped normal (a lens: the edge of the
// bulb pulls in the picture from further out, with a little dispersion), the rim reflects what
// lies beside the bulb on screen (Fresnel) with a faint soap-film shimmer, and two highlights sit
// on it: a round one from the light at the eye and a long streak from a high window, stretched
// across the tangent so it runs along the flutes.
// Colour comes from the material picture ("texture2"), never from the vertex colour.

uniform sampler2D decal;     // the frame so far
uniform sampler2D light;     // the same frame, looked up where the light's projection puts the point
uniform sampler2D texture_;  // normal map of the blown-glass waviness (looked up as "texture")
uniform sampler2D texture2;  // glass tint

const vec2 kTexel = vec2(1.0 / 1024.0);
const vec2 kCaptureShare = vec2(0.78125, 0.5859375);  // 800 x 600 of the 1024 x 1024 capture
const vec3 kWindow = vec3(-0.38, 0.86, 0.34);          // unit direction of the high window light

// The frame behind the fragment moved by a bend given in world units.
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
    float fresnel = 0.04 + 0.96 * pow(1.0 - facing, 5.0);

    // Refraction through the thin-walled bulb: the part of the normal across the view ray bends
    // it inwards, gently in the middle and strongly towards the rim where the ray crosses the
    // glass at a slant; red bends least, blue most.
    vec3 across = nb - v * dot(nb, v);
    vec3 bend = across * (0.12 + 0.5 * dot(across, across));
    vec3 tint = texture2D(texture2, uv).rgb;
    vec3 through;
    through.r = texture2D(decal, FrameAt(-0.90 * bend)).r;
    through.g = texture2D(decal, FrameAt(-1.00 * bend)).g;
    through.b = texture2D(decal, FrameAt(-1.12 * bend)).b;
    // Thicker glass at grazing angles swallows a little light.
    through *= tint * (0.72 + 0.28 * facing);

    // Reflection of what lies beside the bulb, pulled outwards, a touch warm.
    vec3 beside = texture2D(light, LightAt(1.4 * across)).rgb * vec3(1.0, 0.96, 0.9);

    vec3 l = normalize(gl_TexCoord[4].xyz);
    vec3 h = normalize(l + v);
    float spot = pow(max(dot(nb, h), 0.0), 220.0) * 1.6;
    // Window streak: Kajiya-Kay across the circumferential tangent, so it runs along the flutes.
    vec3 hw = normalize(kWindow + v);
    float th = dot(t, hw);
    float streak = pow(sqrt(max(1.0 - th * th, 0.0)), 90.0) * smoothstep(0.0, 0.25, dot(nb, kWindow)) * 0.9;
    float rim = pow(1.0 - facing, 3.0) * 0.12;

    // A soap-film shimmer of colours where the glass turns away from the eye.
    vec3 film = 0.5 + 0.5 * cos(6.2831853 * (vec3(0.0, 0.33, 0.67) + 2.2 * (1.0 - facing) + 0.3 * bump.x));

    vec3 colour = through * (1.0 - fresnel) + beside * fresnel * 0.9;
    colour += film * (fresnel * 0.3 + rim * 0.6);
    colour += vec3(1.0, 0.98, 0.94) * spot + vec3(0.85, 0.92, 1.0) * streak + vec3(0.35, 0.45, 0.6) * rim;
    gl_FragColor = vec4(colour, 1.0);
}
