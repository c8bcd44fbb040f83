// The vertex colour times a tint from the pixel stage's own b0.
cbuffer cbTint : register(b0)
{
    float4 g_tint;
};

struct VSOutput
{
    float4 Pos : SV_Position;
    float4 Color : COLOR0;
};

float4 main(VSOutput i) : SV_Target0
{
    return i.Color * g_tint;
}
