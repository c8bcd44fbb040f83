Texture2D g_tex : register(t0);
SamplerState g_ss : register(s0);

struct VSOutput
{
    float4 Pos : SV_Position;
    float2 UV : TEXCOORD0;
};

float4 main(VSOutput i) : SV_Target0
{
    return g_tex.Sample(g_ss, i.UV);
}
