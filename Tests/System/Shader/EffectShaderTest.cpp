#include "ShaderTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace shadertest;

namespace {

class EffectShaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager = &ReadyShaders();
        effect = &manager->effectShader;
        context = LxDirect3D::GetInstance().GetDeviceContext();
        // Quadrants: red, green on top; blue, white below.
        // The effect program samples with whatever is in slot 0; point
        // sampling keeps each quadrant one texel.
        point.p = LxDirect3D::GetInstance().CreateSamplerState(0, 0, 0, false);
        context->PSSetSamplers(0, 1, &point.p);
        texture = MakeTexture(2, 2, {Rgba(200, 0, 0, 255), Rgba(0, 200, 0, 255), Rgba(0, 0, 200, 255),
                                     Rgba(100, 50, 25, 255)});
    }
    void TearDown() override { ReadyShaders(); }

    // One billboard as the effects draw it: a 2x2 quad around the origin of
    // `world`, four vertices of one colour as a triangle strip.
    void DrawQuad(const Matrix& world, const Vector4& color)
    {
        const EffectVertex vertices[4] = {
            {{-1, 1, 0}, {0, 0}, color},
            {{1, 1, 0}, {1, 0}, color},
            {{-1, -1, 0}, {0, 1}, color},
            {{1, -1, 0}, {1, 1}, color},
        };
        D3D11_SUBRESOURCE_DATA data = {};
        data.pSysMem = vertices;
        ASSERT_TRUE(vertexBuffer.Create(D3D11_BIND_VERTEX_BUFFER, sizeof(vertices), D3D11_USAGE_DEFAULT, &data));
        effect->SetToDevice();
        ID3D11Buffer* buffer = vertexBuffer.GetBuffer();
        const UINT stride = sizeof(EffectVertex), offset = 0;
        context->IASetVertexBuffers(0, 1, &buffer, &stride, &offset);
        context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
        context->PSSetShaderResources(0, 1, &texture->SRV);
        effect->perObjectCB.Work().g_mW = world;
        effect->perObjectCB.WriteWorkData();
        context->Draw(4, 0);
    }

    // Where the default camera shows the world point (x, y, 0).
    static std::array<int, 2> PixelOf(float x, float y)
    {
        const float h = 1.0f / std::tan(3.1415926535f / 6.0f);
        const float ndcX = x * h / (1280.0f / 720.0f) / 5.0f;
        const float ndcY = y * h / 5.0f;
        return {int((ndcX + 1.0f) * 640.0f), int((1.0f - ndcY) * 360.0f)};
    }

    LxShaderManager* manager = nullptr;
    LxEffectShader* effect = nullptr;
    ID3D11DeviceContext* context = nullptr;
    std::shared_ptr<LxTexture> texture;
    Ref<ID3D11SamplerState> point;
    LxBuffer vertexBuffer;
};

} // namespace

TEST_F(EffectShaderTest, BillboardShowsTheTextureTimesTheVertexColourWhereTheWorldMatrixPutsIt)
{
    struct Case {
        const char* name;
        Vector4 color;
        std::array<std::array<int, 3>, 4> quadrants;  // top left, top right, bottom left, bottom right
    } cases[] = {
        {"plain", {1, 1, 1, 1}, {{{200, 0, 0}, {0, 200, 0}, {0, 0, 200}, {100, 50, 25}}}},
        {"tinted", {0.5f, 1, 0.25f, 1}, {{{100, 0, 0}, {0, 200, 0}, {0, 0, 50}, {50, 50, 6}}}},
        {"brighter than 1", {2, 2, 2, 1}, {{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {200, 100, 50}}}},
        {"half alpha over black", {1, 1, 1, 0.5f}, {{{100, 0, 0}, {0, 100, 0}, {0, 0, 100}, {50, 25, 13}}}},
    };
    // Translated by (0.5, 0, 0): the quad spans x -0.5..1.5 and y -1..1 at z 0.
    const Matrix world = Matrix::CreateTranslation(0.5f, 0.0f, 0.0f);
    for (const Case& c : cases) {
        ClearTarget(Vector4(0, 0, 0, 1));
        DrawQuad(world, c.color);
        const Image image = ReadBack();
        const std::array<float, 2> centres[4] = {{0.0f, 0.5f}, {1.0f, 0.5f}, {0.0f, -0.5f}, {1.0f, -0.5f}};
        for (int q = 0; q < 4; ++q) {
            const std::array<int, 2> p = PixelOf(centres[q][0], centres[q][1]);
            const std::array<int, 4> got = image.At(p[0], p[1]);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(got[k], c.quadrants[q][k], 1) << c.name << " quadrant " << q << " channel " << k;
        }
        // Just outside the translated quad: untouched.
        const std::array<int, 2> left = PixelOf(-0.55f, 0.0f), right = PixelOf(1.55f, 0.0f);
        EXPECT_EQ(image.At(left[0], left[1])[0] + image.At(left[0], left[1])[1], 0) << c.name;
        EXPECT_EQ(image.At(right[0], right[1])[0] + image.At(right[0], right[1])[1], 0) << c.name;
        // ... and just inside it: drawn.
        const std::array<int, 2> inside = PixelOf(-0.45f, 0.5f);
        EXPECT_GT(image.At(inside[0], inside[1])[0], 0) << c.name;
    }
}

TEST_F(EffectShaderTest, ZeroAlphaIsDiscarded)
{
    Ref<ID3D11BlendState> replace;
    replace.p = LxDirect3D::GetInstance().CreateBlendState(0);
    const float factor[4] = {0, 0, 0, 0};
    context->OMSetBlendState(replace.get(), factor, 0xFFFFFFFF);
    ClearTarget(Vector4(0, 0, 0, 0));
    DrawQuad(Matrix::Identity, Vector4(1, 1, 1, 0));
    const std::array<int, 2> p = PixelOf(-0.5f, 0.5f);
    EXPECT_EQ(ReadBack().At(p[0], p[1]), (std::array<int, 4>{0, 0, 0, 0}));

    // The smallest positive alpha is written.
    DrawQuad(Matrix::Identity, Vector4(1, 1, 1, 0.01f));
    const std::array<int, 4> got = ReadBack().At(p[0], p[1]);
    EXPECT_EQ(got[0], 200);
    EXPECT_NEAR(got[3], 3, 1);
}

TEST_F(EffectShaderTest, FailedCreationLeavesNothingAndInitAgainDoesNotLeak)
{
    FailureGuard guard;
    // Bound objects live on in the context until something else is bound, so
    // count with the newest ones bound.
    ID3D11Device* device = LxDirect3D::GetInstance().GetDevice();
    EXPECT_TRUE(effect->Init());
    effect->SetToDevice();
    const size_t ready = lxtest::D3D11LiveObjectCount(device);
    EXPECT_TRUE(effect->Init());
    EXPECT_TRUE(effect->Init());
    effect->SetToDevice();
    EXPECT_EQ(lxtest::D3D11LiveObjectCount(device), ready);

    lxtest::D3D11FailCall(lxtest::D3D11Fail::PixelShader);
    EXPECT_FALSE(effect->Init());
    EXPECT_EQ(effect->vertexShader, nullptr);
    EXPECT_EQ(effect->inputLayout, nullptr);
    EXPECT_EQ(effect->pixelShader, nullptr);
    EXPECT_EQ(effect->perObjectCB.GetBuffer(), nullptr);
    EXPECT_TRUE(effect->perObjectCB.IsDirty());
    effect->Release();
    effect->Release();
    // The CPU copy keeps its defaults throughout.
    EXPECT_FLOAT_EQ(effect->perObjectCB.Work().g_UVTiling.x, 1.0f);
}
