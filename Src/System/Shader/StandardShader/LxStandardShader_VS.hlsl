#include "../inc_LxCommon.hlsli"
#include "inc_LxStandardShader.hlsli"

VSOutput main(float4 pos : POSITION, float2 uv : TEXCOORD0, float3 normal : NORMAL, float4 color : COLOR)
{
    VSOutput output;

    float4 w = mul(pos, g_mW);
    output.wPos = w.xyz;
    output.Pos = mul(mul(w, g_mV), g_mP);

    // The world matrix itself, not its inverse transpose: the game scales uniformly.
    output.wN = normalize(mul(normal, (float3x3)g_mW));

    output.Color = color;
    output.UV = uv * g_UVTiling + g_UVOffset;
    return output;
}
