// Blocks of the screen-space sprite pass: the quad's transform and tint, and
// the pixel-to-clip projection built when a pass begins.

cbuffer cbSprite : register(b0)
{
    row_major float4x4 g_mTransform;
    float4 g_color;
};

cbuffer cbProjection : register(b1)
{
    row_major float4x4 g_mProj;
};

struct VSOutput
{
    float4 Pos : SV_Position;
    float2 UV  : TEXCOORD0;
};
