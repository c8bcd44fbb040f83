// One flat colour from a constant buffer.
cbuffer cbColor : register(b0)
{
    float4 g_color;
};

float4 main() : SV_Target
{
    return g_color;
}
