// Positions through a row-major matrix in b0, colour passed on.
cbuffer cbTransform : register(b0)
{
    row_major float4x4 g_mWorld;
};

struct VSOutput
{
    float4 Pos : SV_Position;
    float4 Color : COLOR0;
};

VSOutput main(float4 pos : POSITION, float4 color : COLOR)
{
    VSOutput o;
    o.Pos = mul(pos, g_mWorld);
    o.Color = color;
    return o;
}
