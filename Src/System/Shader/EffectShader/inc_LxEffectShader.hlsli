// Per-billboard block of the effect shader and what the vertex program hands on.

cbuffer cbPerObject : register(b0)
{
    row_major float4x4 g_mW;
    float2 g_UVOffset;
    float2 g_UVTiling;
    float  g_AlphaTestThreshold;
};

struct VSOutput
{
    float4 Pos   : SV_Position;
    float2 UV    : TEXCOORD0;
    float4 Color : TEXCOORD1;
};
