// Camera and light data shared by the 3D programs. The shader manager binds
// both blocks once, to b7 and b8 of the vertex and pixel stages.

cbuffer cbCamera : register(b7)
{
    row_major float4x4 g_mV;
    row_major float4x4 g_mP;
    float3 g_CamPos;
    int    g_DistanceFogEnable;
    float3 g_DistanceFogColor;
    float  g_DistanceFogDensity;
};

struct PointLight
{
    float3 color;
    float  radius;
    float3 pos;
    float  tmp4;
};

cbuffer cbLight : register(b8)
{
    float3     g_AmbientLight;
    float3     g_DL_Dir;
    float3     g_DL_Color;
    PointLight g_PL[100];
    int        g_PL_Num;
};
