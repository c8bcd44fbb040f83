#include "inc_LxSpriteShader.hlsli"

VSOutput main(float4 pos : POSITION, float2 uv : TEXCOORD0)
{
    VSOutput output;
    output.Pos = mul(mul(pos, g_mTransform), g_mProj);
    output.UV = uv;
    return output;
}
