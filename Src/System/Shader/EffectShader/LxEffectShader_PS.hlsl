#include "../inc_LxCommon.hlsli"
#include "inc_LxEffectShader.hlsli"

Texture2D    g_tex : register(t0);
SamplerState g_ss  : register(s0);

// Unlit and unfogged: the texel tinted by the vertex colour, nothing clamped.
float4 main(VSOutput In) : SV_Target0
{
    float4 color = g_tex.Sample(g_ss, In.UV) * In.Color;
    if (color.a <= g_AlphaTestThreshold)
        discard;
    return color;
}
