// Reads fields of a cbuffer laid out by HLSL packing rules: a float after a
// float3 shares its register, float2 pairs share one, an array of structs, and
// scalars after it.
struct Item
{
    float3 v;
    float w;
};

cbuffer cbPacked : register(b3)
{
    float3 g_a;            // 0
    float g_b;             // 12
    float2 g_c;            // 16
    float2 g_d;            // 24
    row_major float4x4 g_m; // 32
    Item g_items[2];       // 96
    int g_count;           // 128
    float g_f;             // 132
    float2 g_g;            // 136
};

struct VSOutput
{
    float4 Pos : SV_Position;
    float2 UV : TEXCOORD0;
};

float4 main(VSOutput i) : SV_Target0
{
    float a = g_items[1].w + (g_count == 3 ? g_f : 0.0) + g_g.y;
    return float4(g_b, g_d.y, g_m._42, a);
}
