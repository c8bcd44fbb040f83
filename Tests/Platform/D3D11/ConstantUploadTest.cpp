// Dynamic constant blocks reach the pixel stage through copies of the bytes
// the pixel program reads (so that a change the pixel program cannot see does
// not cost the rasteriser a new state); these tests hold the copies to the
// buffer's current contents.
#include "D3D11TestSupport.h"

namespace {

class ConstantUpload : public D3D11Fixture {};

TEST_F(ConstantUpload, OneBlockOnBothStagesGivesEachStageItsCurrentBytes)
{
    // The colour programs read b0 as a matrix (vertex) and as a tint (pixel):
    // bound to both, the tint is the matrix's first row.
    context->PSSetConstantBuffers(0, 1, &transform);
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    SetTransform(m);
    Draw(FullScreen(0.5f, {1, 1, 1, 1}));
    EXPECT_TRUE(Near(Pixel(4, 16), {255, 0, 0, 0}));

    // Only bytes the pixel program does not read: the quad moves right, the tint stays.
    m[12] = 0.5f;
    SetTransform(m);
    Clear(0, 0, 0, 0);
    Draw(FullScreen(0.5f, {1, 1, 1, 1}));
    EXPECT_TRUE(Near(Pixel(4, 16), {0, 0, 0, 0}));
    EXPECT_TRUE(Near(Pixel(28, 16), {255, 0, 0, 0}));

    // Bytes both read: x also feeds depth (still inside 0..1) and the tint gains blue.
    m[2] = 0.25f;
    SetTransform(m);
    Clear(0, 0, 0, 0);
    Draw(FullScreen(0.5f, {1, 1, 1, 1}));
    EXPECT_TRUE(Near(Pixel(28, 16), {255, 0, 64, 0}));
}

TEST_F(ConstantUpload, ABlockWrittenLongAgoKeepsItsValuesThroughManyUpdatesOfAnother)
{
    SetTint(0.25f, 0.5f, 0.75f, 1.0f);
    Draw(FullScreen(0.5f, {1, 1, 1, 1}));
    EXPECT_TRUE(Near(Pixel(16, 16), ToBytes({0.25f, 0.5f, 0.75f, 1.0f})));

    // Another pixel program reads a large block written before each of many
    // draws: far more bytes than the copies of both blocks take.
    ID3D11PixelShader* packed = nullptr;
    ASSERT_EQ(device->CreatePixelShader(g_Packed_PS, sizeof g_Packed_PS, nullptr, &packed), S_OK);
    D3D11_BUFFER_DESC bd{65536, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
    ID3D11Buffer* big = nullptr;
    ASSERT_EQ(device->CreateBuffer(&bd, nullptr, &big), S_OK);
    UseTexturedShaders(packed);
    context->PSSetConstantBuffers(3, 1, &big);
    std::vector<float> block(65536 / 4, 0.0f);
    const std::vector<TexVertex> quad{{-1, 1, 0.5f, 0, 0}, {1, 1, 0.5f, 1, 0}, {-1, -1, 0.5f, 0, 1}, {1, -1, 0.5f, 1, 1}};
    for (int i = 0; i < 300; ++i) {
        for (float& f : block)
            f = float(i % 7) / 7.0f;
        Write(big, block.data(), 65536);
        Draw(quad, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
    }

    // The tint was not written again: the pixel program still sees it.
    UseColorShaders();
    Clear(0, 0, 0, 0);
    Draw(FullScreen(0.5f, {1, 1, 1, 1}));
    EXPECT_TRUE(Near(Pixel(16, 16), ToBytes({0.25f, 0.5f, 0.75f, 1.0f})));
    big->Release();
    packed->Release();
}

} // namespace
