#version 120
// Fragment stage of the tentacle and cube shading: bump-mapped skin or metal lit from LightPos,
// with a highlight stretched along the surface tangent (the length of the arm, the rows of the
// cube's panels), a soft light cone from the light's projective coordinates and a rim that keeps
// the silhouette readable against the dark.
// Textures: "texture" (declared texture_, a reserved word in newer GLSL) the normal map made from
// the material's bump picture, "texture2" the material's colour picture. The renderer also offers
// "decal" (a depth texture in compare mode) and "light" (a slot that is never loaded): neither
// holds a picture, so this program declares neither and depends on neither.
// Texels at full brightness are self-lit (the cube's vent slits and light windows): they shine
// whatever the light and tint; the skins and metal stay below that range.
// The scene's tint arrives as the primary colour: the tentacles' cyan and green, or for the cube
// whatever grey the context was left with. Only its hue is used (scaled so its largest component
// is 1), so a leftover grey neither darkens nor tints the cube.

uniform sampler2D texture_;
uniform sampler2D texture2;

vec3 SafeNormalise(vec3 v, vec3 fallback)
{
    float l = length(v);
    return l > 1e-6 ? v / l : fallback;
}

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec3 N = SafeNormalise(gl_TexCoord[1].xyz, vec3(0.0, 0.0, 1.0));
    vec3 T = SafeNormalise(gl_TexCoord[2].xyz - N * dot(N, gl_TexCoord[2].xyz), normalize(cross(N, vec3(0.31, 0.9, 0.3))));
    vec3 B = cross(N, T);
    vec3 V = SafeNormalise(gl_TexCoord[3].xyz, N);
    vec3 L = SafeNormalise(gl_TexCoord[4].xyz, V);

    vec3 bump = texture2D(texture_, uv).rgb * 2.0 - 1.0;
    vec3 n = normalize(T * bump.x + B * bump.y + N * max(bump.z, 0.2));
    vec3 t = SafeNormalise(T - n * dot(n, T), T);   // tangent bent with the bump
    vec3 H = normalize(L + V);

    vec3 tint = clamp(gl_Color.rgb, 0.0, 1.0);
    tint /= max(max(tint.r, tint.g), max(tint.b, 0.05));
    vec3 picture = texture2D(texture2, uv).rgb;
    vec3 albedo = picture * tint;
    float selfLit = smoothstep(0.84, 0.97, max(picture.r, max(picture.g, picture.b)));

    // Light cone: full inside the light's view, falling to 0.65 towards and beyond its edge.
    vec4 lc = gl_TexCoord[5];
    float cone = 0.65;
    if (lc.w > 0.0) cone = 1.0 - 0.35 * smoothstep(0.3, 0.75, length(lc.xy / lc.w - vec2(0.5)));

    float nl = dot(n, L);
    float diffuse = max((nl + 0.35) / 1.35, 0.0) * cone;          // wrapped, soft terminator
    float ambient = 0.14 + 0.08 * (0.5 + 0.5 * n.y);
    float th = dot(t, H);
    // The powers as products of squares: sqrt(s)^60 = s^30 = s^16 s^8 s^4 s^2, g^40 = g^32 g^8.
    float s = max(1.0 - th * th, 0.0);
    float s2 = s * s;
    float s4 = s2 * s2;
    float s8 = s4 * s4;
    float aniso = (s8 * s8) * s8 * s4 * s2;                       // streak across the tangent
    float g = max(dot(n, H), 0.0);
    float g2 = g * g;
    float g4 = g2 * g2;
    float g8 = g4 * g4;
    float g16 = g8 * g8;
    float gloss = (g16 * g16) * g8;
    float lit = smoothstep(-0.05, 0.25, nl) * cone;
    float facing = 1.0 - max(dot(N, V), 0.0);
    float rim = facing * facing * facing;

    vec3 colour = albedo * (ambient + diffuse);
    colour += (0.35 * aniso + 0.25 * gloss) * lit * mix(vec3(1.0), tint, 0.35);
    colour += 0.3 * rim * tint * (0.4 + 0.6 * albedo);
    colour = mix(colour, 1.8 * picture, selfLit);
    gl_FragColor = vec4(colour, 1.0);
}
