/*
 * Tests the shader manager singleton. Init fills the default camera into the CPU copy without
 * uploading it and builds the light buffer from its CPU copy. Both blocks stay bound at slots 7
 * and 8 whatever other shaders bind. Release frees every device object while keeping the CPU
 * copies. A shader that fails to build is reported on stderr while the others come up. GPU
 * contents are read back and compared byte for byte with the CPU blocks, and live-object counts
 * check for leaks. Every test begins and ends with ReadyShaders, so each starts from an
 * initialised manager.
 */
#include "ShaderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

using namespace shadertest;

namespace {

std::vector<uint8_t> Bytes(ID3D11Buffer* buffer)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(lxtest::D3D11ReadBuffer(buffer, bytes));
    return bytes;
}

// Padding bytes are compared too, so this holds only when the reserved bytes match. A readback
// shorter than the block counts as a mismatch.
template <class Block>
bool SameBytes(const std::vector<uint8_t>& bytes, const Block& block)
{
    return bytes.size() >= sizeof(Block) && std::memcmp(bytes.data(), &block, sizeof(Block)) == 0;
}

// Walks the 16 floats from _11 in memory order, so elements 12 to 14 are the translation row.
void ExpectMatrix(const Matrix& m, const std::array<float, 16>& want, const char* what)
{
    const float* got = &m._11;
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(got[i], want[i], 1e-6f) << what << " element " << i;
}

class ShaderManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReadyShaders();
        manager = &LxShaderManager::GetInstance();
    }
    void TearDown() override { ReadyShaders(); }
    LxShaderManager* manager = nullptr;
    FailureGuard guard;
};

} // namespace

TEST_F(ShaderManagerTest, InitWritesTheDefaultCameraWithoutUploadingIt)
{
    // Uploading a default block first means any later difference on the GPU would have to come
    // from Init.
    manager->cameraCB.Work() = cbCamera{};
    manager->cameraCB.WriteWorkData();
    manager->Init();

    EXPECT_TRUE(manager->cameraCB.IsDirty());
    // The light buffer is made from the CPU copy as it stands.
    EXPECT_TRUE(SameBytes(Bytes(manager->lightCB.GetBuffer()), manager->lightCB.Work()));
    // h is 1/tan(30°) ≈ 1.7320508, and _11 = h/aspect = 1.7320508/1.7778 ≈ 0.97427857. The near
    // plane is 0.01 and the far plane 1000, so _33 = 1000/999.99 and _43 = -0.01 × 1000/999.99.
    // The view's z translation of 5 corresponds to a camera at z = -5.
    const float h = 1.7320508f;
    const float aspect = 1280.0f / 720.0f;
    cbCamera& camera = manager->cameraCB.Work();
    ExpectMatrix(camera.g_mV, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1}, "view");
    ExpectMatrix(camera.g_mP, {h / aspect, 0, 0, 0, 0, h, 0, 0, 0, 0, 1000.0f / (1000.0f - 0.01f), 1, 0, 0,
                               -0.01f * 1000.0f / (1000.0f - 0.01f), 0},
                 "projection");
    EXPECT_NEAR(camera.g_mP._11, 0.97427857f, 1e-6f);
    // The default camera stands at (0, 0, -5), yet its position is not written.
    EXPECT_EQ(camera.g_CamPos, Vector3(0, 0, 0));

    // The GPU buffer still holds the block as it was at creation: identity matrices.
    const cbCamera initial{};
    EXPECT_TRUE(SameBytes(Bytes(manager->cameraCB.GetBuffer()), initial));
    manager->cameraCB.WriteWorkData();
    EXPECT_FALSE(manager->cameraCB.IsDirty());
    EXPECT_TRUE(SameBytes(Bytes(manager->cameraCB.GetBuffer()), camera));
    // A clean block is not re-sent, so this upload maps nothing.
    lxtest::D3D11ResetCounters();
    manager->cameraCB.WriteWorkData();
    EXPECT_EQ(lxtest::D3D11GetCounters().maps, 0u);
    // A read through Work marks the block, and the next upload sends it again.
    (void)manager->cameraCB.Work().g_mV;
    manager->cameraCB.WriteWorkData();
    EXPECT_EQ(lxtest::D3D11GetCounters().maps, 1u);
}

TEST_F(ShaderManagerTest, BlocksStartWithTheirTableValuesAndZeroReserves)
{
    const cbCamera camera{};
    EXPECT_EQ(camera.g_DistanceFogEnable, 0);
    EXPECT_EQ(camera.g_DistanceFogColor, Vector3(1, 1, 1));
    EXPECT_FLOAT_EQ(camera.g_DistanceFogDensity, 0.001f);

    const cbLight light{};
    EXPECT_EQ(light.g_AmbientLight, Vector3(0, 0, 0));
    EXPECT_EQ(light.g_DL_Dir, Vector3(0, -1, 0));
    EXPECT_EQ(light.g_DL_Color, Vector3(1, 1, 1));
    EXPECT_EQ(light.g_PL_Num, 0);
    for (const PointLight& p : light.g_PL) {
        ASSERT_EQ(p.color, Vector3(3, 3, 3));
        ASSERT_EQ(p.radius, 0.0f);
        ASSERT_EQ(p.pos, Vector3(0, 0, 0));
    }

    // On the GPU as in the CPU copy, reserved bytes and every tmp4 zero.
    manager->lightCB.Work() = cbLight{};
    manager->lightCB.WriteWorkData();
    const std::vector<uint8_t> bytes = Bytes(manager->lightCB.GetBuffer());
    // 3264 = 48 header bytes + 100 point lights × 32 bytes + 16 trailing bytes. The padding after
    // each of the three leading Vector3s sits at 12, 28 and 44. The three reserved words after
    // g_PL_Num sit at 3252 to 3260.
    ASSERT_EQ(bytes.size(), 3264u);
    EXPECT_TRUE(SameBytes(bytes, light));
    const size_t reserved[] = {12, 28, 44, 3252, 3256, 3260};
    for (size_t offset : reserved)
        EXPECT_EQ(std::memcmp(bytes.data() + offset, "\0\0\0\0", 4), 0) << offset;
    // In each 32-byte point light, color takes bytes 0 to 11, radius 12, pos 16 to 27 and tmp4 28.
    // Light i's tmp4 is therefore at 48 + 32i + 28, which is 3228 for i = 99.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(std::memcmp(bytes.data() + 48 + 32 * i + 28, "\0\0\0\0", 4), 0) << i;
    // Two 4×4 float matrices take 128 bytes, and the camera position and fog fields fill the
    // remaining 32.
    EXPECT_EQ(Bytes(manager->cameraCB.GetBuffer()).size(), 160u);
}

TEST_F(ShaderManagerTest, BlocksStayBoundAtSevenAndEightForBothStages)
{
    ID3D11DeviceContext* context = LxDirect3D::GetInstance().GetDeviceContext();
    // Other shaders and passes bind only slots 0 and 1.
    manager->effectShader.SetToDevice();
    manager->spriteShader.Begin(false, true);
    manager->spriteShader.End();
    manager->standardShader.SetToDevice();
    ID3D11Buffer* vs[2] = {};
    ID3D11Buffer* ps[2] = {};
    context->VSGetConstantBuffers(7, 2, vs);
    context->PSGetConstantBuffers(7, 2, ps);
    EXPECT_EQ(vs[0], manager->cameraCB.GetBuffer());
    EXPECT_EQ(vs[1], manager->lightCB.GetBuffer());
    EXPECT_EQ(ps[0], manager->cameraCB.GetBuffer());
    EXPECT_EQ(ps[1], manager->lightCB.GetBuffer());
    for (ID3D11Buffer* b : {vs[0], vs[1], ps[0], ps[1]})
        if (b)
            b->Release();
}

TEST_F(ShaderManagerTest, ReleaseFreesEverythingOnceAndKeepsTheCpuCopies)
{
    ID3D11Device* device = LxDirect3D::GetInstance().GetDevice();
    manager->Release();
    // The count after a Release is the baseline. Releasing after a fresh Init must return to
    // exactly this number, which shows everything Init made is freed.
    const size_t released = lxtest::D3D11LiveObjectCount(device);
    manager->Init();
    EXPECT_GT(lxtest::D3D11LiveObjectCount(device), released);

    manager->lightCB.Work().g_PL_Num = 3;
    manager->lightCB.WriteWorkData();
    manager->Release();
    EXPECT_EQ(lxtest::D3D11LiveObjectCount(device), released);
    // Release drops the device buffers but not the CPU blocks. They stay dirty and keep edits such
    // as g_PL_Num = 3 for the next Init.
    EXPECT_TRUE(manager->cameraCB.IsDirty());
    EXPECT_TRUE(manager->lightCB.IsDirty());
    EXPECT_EQ(manager->cameraCB.GetBuffer(), nullptr);
    EXPECT_EQ(manager->cameraCB.GetLxBuffer().GetSize(), 0u);
    EXPECT_EQ(manager->lightCB.Work().g_PL_Num, 3);
    EXPECT_FALSE(manager->standardShader.IsReady());
    EXPECT_FALSE(manager->effectShader.IsReady());
    EXPECT_FALSE(manager->spriteShader.IsReady());

    // A second Release finds nothing left to free and changes nothing.
    manager->Release();
    EXPECT_EQ(lxtest::D3D11LiveObjectCount(device), released);
    EXPECT_TRUE(manager->cameraCB.IsDirty());

    // Init again brings everything back without leaving the old objects.
    manager->Init();
    const size_t ready = lxtest::D3D11LiveObjectCount(device);
    manager->Init();
    EXPECT_EQ(lxtest::D3D11LiveObjectCount(device), ready);
}

TEST_F(ShaderManagerTest, AShaderThatCannotBeMadeIsNamedOnStderrAndTheRestComeUp)
{
    struct Case {
        lxtest::D3D11Fail failure;
        unsigned skip;  // shaders of that kind made successfully before the failure
        const char* named;
    } cases[] = {
        {lxtest::D3D11Fail::VertexShader, 0, "LxStandardShader"},
        {lxtest::D3D11Fail::InputLayout, 1, "LxEffectShader"},
        {lxtest::D3D11Fail::PixelShader, 2, "LxSpriteShader"},
    };
    for (const Case& c : cases) {
        manager->Release();
        // The skip count lets that many creations of the failing kind succeed first. That picks
        // standard (0 skipped), effect (1) and sprite (2) as the failing shader in each case.
        lxtest::D3D11FailCall(c.failure, E_FAIL, c.skip);
        ::testing::internal::CaptureStderr();
        manager->Init();
        const std::string err = ::testing::internal::GetCapturedStderr();
        lxtest::D3D11ResetFailures();

        EXPECT_NE(err.find(c.named), std::string::npos) << err;
        // Exactly one line is written, naming the shader that failed. The other two come up and
        // the camera and light buffers are still made.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        const std::string n = c.named;
        EXPECT_EQ(manager->standardShader.IsReady(), n != "LxStandardShader");
        EXPECT_EQ(manager->effectShader.IsReady(), n != "LxEffectShader");
        EXPECT_EQ(manager->spriteShader.IsReady(), n != "LxSpriteShader");
        EXPECT_NE(manager->cameraCB.GetBuffer(), nullptr);
        EXPECT_NE(manager->lightCB.GetBuffer(), nullptr);
    }
    ::testing::internal::CaptureStderr();
    // With no failure injected, Init writes nothing to stderr.
    manager->Init();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}
