#include "inc_LxSpriteShader.hlsli"

Texture2D    g_inputTex : register(t0);
SamplerState g_ss       : register(s0);

float4 main(VSOutput In) : SV_Target0
{
    float4 texel = g_inputTex.Sample(g_ss, In.UV);
    // Nearly transparent texels are dropped whatever the tint.
    if (texel.a < 0.1)
        discard;
    return texel * g_color;
}
