#include "../inc_LxCommon.hlsli"
#include "inc_LxEffectShader.hlsli"

VSOutput main(float4 pos : POSITION, float2 uv : TEXCOORD0, float4 color : COLOR)
{
    VSOutput output;
    output.Pos = mul(mul(mul(pos, g_mW), g_mV), g_mP);
    output.UV = uv * g_UVTiling + g_UVOffset;
    output.Color = color;
    return output;
}
