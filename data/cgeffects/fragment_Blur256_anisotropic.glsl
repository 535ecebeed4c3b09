#version 120
// Horizontal streak blur of a 128 x 128 glow texture: nine taps along s at -4..4 texels with
// binomial weights (1, 8, 28, 56, 70, 56, 28, 8, 1) / 256, summing to exactly 1 so a flat glow
// stays flat however often it is applied. Output alpha 1.
// Input: "decal" = the glow texture itself, texture coordinates 0..1 across it.

uniform sampler2D decal;

const float texel = 1.0 / 128.0;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec3 sum = (70.0 / 256.0) * texture2D(decal, uv).rgb;
    sum += (56.0 / 256.0) * (texture2D(decal, uv + vec2(texel, 0.0)).rgb + texture2D(decal, uv - vec2(texel, 0.0)).rgb);
    sum += (28.0 / 256.0) * (texture2D(decal, uv + vec2(2.0 * texel, 0.0)).rgb + texture2D(decal, uv - vec2(2.0 * texel, 0.0)).rgb);
    sum += (8.0 / 256.0) * (texture2D(decal, uv + vec2(3.0 * texel, 0.0)).rgb + texture2D(decal, uv - vec2(3.0 * texel, 0.0)).rgb);
    sum += (1.0 / 256.0) * (texture2D(decal, uv + vec2(4.0 * texel, 0.0)).rgb + texture2D(decal, uv - vec2(4.0 * texel, 0.0)).rgb);
    gl_FragColor = vec4(sum, 1.0);
}
