struct VSOutput
{
    float4 Pos : SV_Position;
    float2 UV : TEXCOORD0;
};

VSOutput main(float4 pos : POSITION, float2 uv : TEXCOORD0)
{
    VSOutput o;
    o.Pos = pos;
    o.UV = uv;
    return o;
}
