#version 120
// Soft blur of the 128 x 128 glow texture, one application per glow-pass iteration.
// A 13-tap Gaussian-like cross within +-2 texels whose weights sum to exactly 1: the glow is fed
// back into itself every frame and blurred up to three times, so any gain above 1 would make it
// grow without end and any loss would make it die at once. Output alpha 1.
// Input: "decal" = the glow texture itself (linear filtering, clamped to its edge); texture
// coordinates 0..1 across it from the fixed-function vertex stage.

uniform sampler2D decal;

const float texel = 1.0 / 128.0;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec3 sum = 0.20 * texture2D(decal, uv).rgb;
    // Distance 1 along the axes: 4 x 0.10
    sum += 0.10 * texture2D(decal, uv + vec2( texel, 0.0)).rgb;
    sum += 0.10 * texture2D(decal, uv + vec2(-texel, 0.0)).rgb;
    sum += 0.10 * texture2D(decal, uv + vec2(0.0,  texel)).rgb;
    sum += 0.10 * texture2D(decal, uv + vec2(0.0, -texel)).rgb;
    // Diagonals: 4 x 0.05
    sum += 0.05 * texture2D(decal, uv + vec2( texel,  texel)).rgb;
    sum += 0.05 * texture2D(decal, uv + vec2(-texel,  texel)).rgb;
    sum += 0.05 * texture2D(decal, uv + vec2( texel, -texel)).rgb;
    sum += 0.05 * texture2D(decal, uv + vec2(-texel, -texel)).rgb;
    // Distance 2 along the axes: 4 x 0.05
    sum += 0.05 * texture2D(decal, uv + vec2( 2.0 * texel, 0.0)).rgb;
    sum += 0.05 * texture2D(decal, uv + vec2(-2.0 * texel, 0.0)).rgb;
    sum += 0.05 * texture2D(decal, uv + vec2(0.0,  2.0 * texel)).rgb;
    sum += 0.05 * texture2D(decal, uv + vec2(0.0, -2.0 * texel)).rgb;
    gl_FragColor = vec4(sum, 1.0);
}
