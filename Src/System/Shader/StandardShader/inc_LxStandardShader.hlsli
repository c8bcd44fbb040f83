// Per-draw blocks of the lit model shader and what the vertex program hands on.

cbuffer cbObject : register(b0)
{
    row_major float4x4 g_mW;
    float2 g_UVOffset;
    float2 g_UVTiling;
    int    g_LightEnable;
    float  g_AlphaTestThreshold;
};

struct Material
{
    float4 BaseColor;
    float3 Emissive;
    float  Metallic;
    float  Roughness;
};

cbuffer cbMaterial : register(b1)
{
    Material g_Material;
};

struct VSOutput
{
    float4 Pos   : SV_Position;
    float2 UV    : TEXCOORD0;
    float3 wN    : TEXCOORD1;
    float4 Color : TEXCOORD2;
    float3 wPos  : TEXCOORD3;
};
