#version 120
// Round halo blur of a 128 x 128 glow texture: the centre plus eight taps on a ring of radius
// 2.5 texels, weights summing to exactly 1 (0.2 + 8 x 0.1), so repeated application and the
// frame-to-frame feedback neither brighten nor darken a flat glow. Output alpha 1.
// Input: "decal" = the glow texture itself, texture coordinates 0..1 across it.

uniform sampler2D decal;

const float radius = 2.5 / 128.0;
const float diagonal = radius * 0.70710678;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec3 sum = 0.2 * texture2D(decal, uv).rgb;
    sum += 0.1 * texture2D(decal, uv + vec2( radius, 0.0)).rgb;
    sum += 0.1 * texture2D(decal, uv + vec2(-radius, 0.0)).rgb;
    sum += 0.1 * texture2D(decal, uv + vec2(0.0,  radius)).rgb;
    sum += 0.1 * texture2D(decal, uv + vec2(0.0, -radius)).rgb;
    sum += 0.1 * texture2D(decal, uv + vec2( diagonal,  diagonal)).rgb;
    sum += 0.1 * texture2D(decal, uv + vec2(-diagonal,  diagonal)).rgb;
    sum += 0.1 * texture2D(decal, uv + vec2( diagonal, -diagonal)).rgb;
    sum += 0.1 * texture2D(decal, uv + vec2(-diagonal, -diagonal)).rgb;
    gl_FragColor = vec4(sum, 1.0);
}
