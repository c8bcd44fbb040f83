/*
 * Draws a cube with the standard shader and compares the read-back frame pixel by pixel with a CPU
 * reference (CastAtCube finds the surface, RefShade shades it). The lit cases cover dielectrics,
 * metal, emissive, textures, vertex colour, fog, lighting switched off, point lights and draw
 * alpha. Further tests cover the damage tint and what it leaves in the material block, and the
 * alpha-test threshold. They also cover lights and fog written after binding, the shorter program
 * for materials without maps, and the skipping of nodes outside the view. Each case resets with
 * ReadyShaders, writes blocks through Work and WriteWorkData, binds with SetToDevice, sets
 * objectTransform and draws.
 */
#include "ReferenceShading.h"
#include "ShaderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

using namespace shadertest;

namespace {

// The cube turned so that three faces with different normals face the camera.
Matrix CubeWorld()
{
    // SimpleMath multiplies row vectors, so the scale applies first, then the Y rotation, then the
    // X rotation.
    return Matrix::CreateScale(1.5f) * Matrix::CreateRotationY(0.6f) * Matrix::CreateRotationX(0.45f);
}

Vector4 Unorm(uint32_t rgba)
{
    // The inverse of Rgba: each byte is divided by 255, with red taken from the low byte.
    return Vector4(float(rgba & 0xFF), float((rgba >> 8) & 0xFF), float((rgba >> 16) & 0xFF), float(rgba >> 24))
        / 255.0f;
}

int ToByte(float v)
{
    // Values are clamped to 0..1 before rounding; lround rounds halves away from zero, so 0.5 ×
    // 255 = 127.5 becomes 128.
    return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

void SetLights(LxShaderManager& manager, const RefLight& light, int pointCount)
{
    cbLight& block = manager.lightCB.Work();
    block.g_AmbientLight = light.ambient;
    block.g_DL_Dir = light.dlDir;
    block.g_DL_Color = light.dlColor;
    // The point count is written as given, whichever g_PL slots hold lights; callers fill the
    // slots and upload again.
    block.g_PL_Num = pointCount;
    manager.lightCB.WriteWorkData();
}

void SetCamera(LxShaderManager& manager, const RefCamera& camera)
{
    cbCamera& block = manager.cameraCB.Work();
    block.g_CamPos = camera.pos;
    block.g_DistanceFogEnable = camera.fog ? 1 : 0;
    block.g_DistanceFogColor = camera.fogColor;
    block.g_DistanceFogDensity = camera.fogDensity;
    manager.cameraCB.WriteWorkData();
}

Vector3 Dir(float x, float y, float z)
{
    Vector3 v(x, y, z);
    v.Normalize();
    return v;
}

// Compares every pixel of a grid over the cube with the expected colour
// (blended over `clear` by the output alpha, as the device's alpha blending
// does); pixels that miss the cube must keep the clear colour.
template <class Expect>
void CompareCube(const Image& image, const Vector4& clear, Expect expect, const std::string& what)
{
    int compared = 0, misses = 0;
    // The grid samples every 14 pixels: 38 columns (380..898) by 30 rows (150..556), 1140 samples
    // in all.
    for (int y = 150; y < 570; y += 14) {
        for (int x = 380; x < 900; x += 14) {
            const std::array<int, 4> got = image.At(x, y);
            const std::optional<CubeHit> hit = CastAtCube(x, y, CubeWorld());
            if (!hit) {
                // Only sure misses: a pixel next to the silhouette may be either.
                if (!CastAtCube(x, y, CubeWorld() * Matrix::CreateScale(1.05f), -1.0f)) {
                    ++misses;
                    ASSERT_NEAR(got[0], ToByte(clear.x), 1) << what << " at " << x << "," << y;
                    ASSERT_NEAR(got[1], ToByte(clear.y), 1) << what << " at " << x << "," << y;
                    ASSERT_NEAR(got[2], ToByte(clear.z), 1) << what << " at " << x << "," << y;
                }
                // Pixels near the silhouette that are neither sure hits nor sure misses are
                // neither compared nor counted.
                continue;
            }
            // An empty result means the reference draws nothing at that point, so the clear colour
            // is expected there.
            const std::optional<Vector4> shaded = expect(*hit);
            Vector3 want(clear.x, clear.y, clear.z);
            if (shaded) {
                const Vector4 s = *shaded;
                // The blend is want = shaded × a + clear × (1 − a). For example, (1,0,0) at a =
                // 0.5 over (0.1,0.2,0.3) gives (0.55,0.1,0.15).
                const float a = std::clamp(s.w, 0.0f, 1.0f);
                want = Vector3(std::clamp(s.x, 0.0f, 1.0f), std::clamp(s.y, 0.0f, 1.0f), std::clamp(s.z, 0.0f, 1.0f)) * a
                    + want * (1 - a);
            }
            ++compared;
            // Shaded pixels are allowed 2 levels of difference and clear pixels 1. ASSERT leaves
            // this function at the first bad pixel, and the caller checks HasFatalFailure.
            ASSERT_NEAR(got[0], ToByte(want.x), 2) << what << " red at " << x << "," << y;
            ASSERT_NEAR(got[1], ToByte(want.y), 2) << what << " green at " << x << "," << y;
            ASSERT_NEAR(got[2], ToByte(want.z), 2) << what << " blue at " << x << "," << y;
        }
    }
    // Both counts must be large enough to show the cube was drawn and that it sits inside the grid
    // with background around it.
    EXPECT_GT(compared, 200) << what;
    EXPECT_GT(misses, 100) << what;
}

struct LitCase {
    const char* name;
    RefSurface surface;
    RefLight light;
    RefCamera camera;
    // Each texel defaults to opaque white.
    uint32_t baseTexel = 0xFFFFFFFF;
    uint32_t emissiveTexel = 0xFFFFFFFF;
    uint32_t mrTexel = 0xFFFFFFFF;
    uint32_t vertexColor = 0xFFFFFFFF;
    float drawAlpha = 1.0f;  // the DrawModel argument
    // Extra point lights written beyond the reference's (not lighting anything).
    int pointCount = -1;     // g_PL_Num; -1: the reference's count
    int firstPointSlot = 0;  // where the reference's point lights go in g_PL
};

std::vector<LitCase> LitCases()
{
    std::vector<LitCase> cases;
    RefLight sun;
    sun.dlDir = Dir(0.35f, -0.55f, 0.75f);
    sun.dlColor = Vector3(1.0f, 0.95f, 0.9f);
    sun.ambient = Vector3(0.05f, 0.05f, 0.08f);

    {
        // Aggregate order is name, surface, light, camera; the defaulted members keep the values
        // declared above.
        LitCase c{"RoughDielectric", {}, sun, {}};
        c.surface.baseColor = Vector4(0.8f, 0.5f, 0.2f, 1.0f);
        c.surface.roughness = 1.0f;
        cases.push_back(c);
    }
    {
        LitCase c{"GlossyDielectric", {}, sun, {}};
        c.light.dlDir = Dir(-0.2f, -0.3f, 0.9f);
        c.surface.baseColor = Vector4(0.3f, 0.6f, 0.5f, 1.0f);
        c.surface.roughness = 0.45f;
        cases.push_back(c);
    }
    {
        LitCase c{"Metal", {}, sun, {}};
        c.light.ambient = Vector3(0.2f, 0.2f, 0.2f);
        c.surface.baseColor = Vector4(0.9f, 0.6f, 0.3f, 1.0f);
        c.surface.metallic = 1.0f;
        c.surface.roughness = 0.5f;
        cases.push_back(c);
    }
    {
        LitCase c{"AmbientAndEmissive", {}, sun, {}};
        c.light.ambient = Vector3(0.3f, 0.2f, 0.1f);
        c.surface.baseColor = Vector4(0.5f, 0.5f, 0.5f, 1.0f);
        c.surface.emissive = Vector3(0.1f, 0.3f, 0.2f);
        cases.push_back(c);
    }
    {
        // Base in t0, emissive in t1, metallic (blue) and roughness (green) in t2.
        LitCase c{"TexturesInTheirSlots", {}, sun, {}};
        c.baseTexel = Rgba(200, 150, 100, 255);
        c.emissiveTexel = Rgba(0, 255, 0, 255);
        // Per the comment above, metallic comes from blue (255) and roughness from green (128).
        c.mrTexel = Rgba(0, 128, 255, 255);
        c.surface.baseColor = Vector4(1.0f, 0.9f, 0.8f, 1.0f);
        c.surface.emissive = Vector3(0.5f, 0.25f, 0.5f);
        c.surface.metallic = 0.5f;
        c.surface.roughness = 1.0f;
        cases.push_back(c);
    }
    {
        LitCase c{"VertexColour", {}, sun, {}};
        c.vertexColor = Rgba(255, 128, 64, 255);
        c.surface.baseColor = Vector4(0.9f, 0.9f, 0.9f, 1.0f);
        cases.push_back(c);
    }
    {
        LitCase c{"FogOn", {}, sun, {}};
        c.camera.fog = true;
        c.camera.fogColor = Vector3(0.2f, 0.4f, 0.6f);
        c.camera.fogDensity = 0.15f;
        c.surface.baseColor = Vector4(0.8f, 0.3f, 0.1f, 1.0f);
        cases.push_back(c);
    }
    {
        LitCase c{"LightEnableZero", {}, sun, {}};
        c.light.ambient = Vector3(0.5f, 0.5f, 0.5f);
        c.surface.lightEnable = false;
        c.surface.baseColor = Vector4(0.6f, 0.3f, 0.9f, 1.0f);
        c.surface.emissive = Vector3(0.4f, 0.4f, 0.4f);
        cases.push_back(c);
    }
    {
        LitCase c{"LightEnableZeroFogged", {}, sun, {}};
        c.surface.lightEnable = false;
        c.surface.baseColor = Vector4(0.6f, 0.3f, 0.9f, 1.0f);
        c.camera.fog = true;
        c.camera.fogColor = Vector3(1.0f, 1.0f, 1.0f);
        c.camera.fogDensity = 0.1f;
        cases.push_back(c);
    }
    {
        LitCase c{"PointLights", {}, sun, {}};
        c.light.dlColor = Vector3(0.3f, 0.3f, 0.3f);
        // Each entry is {colour, radius, position}, the order copied into g_PL below.
        c.light.points = {{Vector3(2.0f, 1.5f, 1.0f), 3.0f, Vector3(-1.2f, 0.8f, -1.5f)},
                          {Vector3(5.0f, 5.0f, 5.0f), 0.0f, Vector3(0.0f, 0.0f, -1.0f)}};
        c.surface.baseColor = Vector4(0.5f, 0.5f, 0.5f, 1.0f);
        c.surface.roughness = 0.6f;
        cases.push_back(c);
    }
    {
        // The last element of g_PL, counted by g_PL_Num = 100: the far end of the block.
        LitCase c{"LastPointLight", {}, sun, {}};
        c.light.dlColor = Vector3(0.0f, 0.0f, 0.0f);
        c.light.points = {{Vector3(1.5f, 0.5f, 2.0f), 4.0f, Vector3(1.0f, -0.5f, -1.6f)}};
        // With g_PL_Num at 100, slots 0..98 are counted as well; the reference sees only the one
        // light in slot 99.
        c.firstPointSlot = 99;
        c.pointCount = 100;
        c.surface.baseColor = Vector4(0.7f, 0.7f, 0.7f, 1.0f);
        cases.push_back(c);
    }
    {
        // A count past the array is bounded by the program.
        LitCase c{"CountPastTheArray", {}, sun, {}};
        c.light.points = {{Vector3(1.0f, 1.0f, 0.5f), 3.0f, Vector3(0.5f, 1.2f, -1.5f)}};
        c.firstPointSlot = 42;
        c.pointCount = 100000;
        c.surface.baseColor = Vector4(0.6f, 0.6f, 0.6f, 1.0f);
        cases.push_back(c);
    }
    {
        LitCase c{"FadedByDrawAlpha", {}, sun, {}};
        c.surface.baseColor = Vector4(0.9f, 0.7f, 0.5f, 0.8f);
        // The reference fades the base alpha by the draw alpha: 0.8 × 0.5 = 0.4.
        c.drawAlpha = 0.5f;
        cases.push_back(c);
    }
    return cases;
}

class StandardShaderDraw : public ::testing::Test {
protected:
    void SetUp() override { manager = &ReadyShaders(); }
    void TearDown() override { ReadyShaders(); }
    LxShaderManager* manager = nullptr;
};

} // namespace

TEST_F(StandardShaderDraw, LitCubeMatchesTheShadingFormulas)
{
    const Vector4 clear(0.1f, 0.2f, 0.3f, 1.0f);
    for (const LitCase& c : LitCases()) {
        // A fresh reset per case, so one case's lights, fog or light switch cannot carry into the
        // next.
        ReadyShaders();
        SetCamera(*manager, c.camera);
        SetLights(*manager, c.light, c.pointCount >= 0 ? c.pointCount : int(c.light.points.size()));
        {
            cbLight& block = manager->lightCB.Work();
            for (size_t i = 0; i < c.light.points.size(); ++i) {
                // The slots are filled after SetLights has already uploaded, so WriteWorkData runs
                // again below.
                PointLight& p = block.g_PL[c.firstPointSlot + i];
                p.color = c.light.points[i].color;
                p.radius = c.light.points[i].radius;
                p.pos = c.light.points[i].pos;
            }
            manager->lightCB.WriteWorkData();
        }
        // Only the work copy is set here; the LightEnableZero cases pass only if the draw path
        // uploads it.
        manager->standardShader.objectCB.Work().g_LightEnable = c.surface.lightEnable ? 1 : 0;

        LxMaterial material;
        material.BaseColor = c.surface.baseColor;
        material.Emissive = c.surface.emissive;
        material.Metallic = c.surface.metallic;
        material.Roughness = c.surface.roughness;
        // 1x1 textures give the same texel at every UV, so the reference can treat each map as a
        // constant.
        material.BaseColorTex = MakeTexture(1, 1, {c.baseTexel});
        material.EmissiveTex = MakeTexture(1, 1, {c.emissiveTexel});
        material.MetallicRoughnessTex = MakeTexture(1, 1, {c.mrTexel});
        std::unique_ptr<LxModel> model = MakeCubeModel(material, c.vertexColor);

        ClearTarget(clear);
        // The shader is bound before the transform is set and the model drawn.
        manager->standardShader.SetToDevice();
        manager->standardShader.objectTransform = CubeWorld();
        manager->standardShader.DrawModel(model.get(), c.drawAlpha);

        RefSurface surface = c.surface;
        // The draw alpha is folded into the reference's base alpha, as DrawModel is expected to
        // do.
        surface.baseColor.w *= c.drawAlpha;
        const Vector4 base = Unorm(c.baseTexel);
        const Vector4 emissive = Unorm(c.emissiveTexel);
        surface.baseTexel = base;
        surface.emissiveTexel = Vector3(emissive.x, emissive.y, emissive.z);
        surface.mrTexel = Unorm(c.mrTexel);
        surface.vertexColor = Unorm(c.vertexColor);
        CompareCube(ReadBack(), clear,
                    [&](const CubeHit& hit) { return RefShade(hit.wPos, hit.wNormal, surface, c.light, c.camera); },
                    c.name);
        // CompareCube's ASSERTs return only from CompareCube, so the loop stops here at the first
        // failing case.
        if (HasFatalFailure())
            return;
    }
}

TEST_F(StandardShaderDraw, DamageDrawTintsTheModelRed)
{
    RefLight light;
    light.dlDir = Dir(0.35f, -0.55f, 0.75f);
    light.ambient = Vector3(0.1f, 0.1f, 0.1f);
    const RefCamera camera;
    SetCamera(*manager, camera);
    SetLights(*manager, light, 0);

    LxMaterial material;
    material.BaseColor = Vector4(0.2f, 0.6f, 0.9f, 1.0f);
    material.Emissive = Vector3(0.05f, 0.1f, 0.0f);
    material.Roughness = 0.7f;
    std::unique_ptr<LxModel> model = MakeCubeModel(material);

    const Vector4 clear(0.0f, 0.0f, 0.0f, 1.0f);
    ClearTarget(clear);
    LxStandardShader& shader = manager->standardShader;
    shader.SetToDevice();
    shader.objectTransform = CubeWorld();
    // The plain draw lays down the unshaded cube; the damage draw goes over it.
    shader.DrawModelPlain(model.get());
    // The alpha argument is not used: the tint is the same for any.
    shader.DrawModelDamage(model.get(), 0.1f);

    RefSurface plain;
    plain.baseColor = material.BaseColor;
    plain.emissive = material.Emissive;
    plain.roughness = material.Roughness;
    RefSurface damage = plain;
    // The damage draw replaces only the base colour with (0.7,0,0,0.7); emissive and roughness
    // stay the material's, as the buffer read-back below checks.
    damage.baseColor = Vector4(0.7f, 0.0f, 0.0f, 0.7f);
    int reddened = 0;
    CompareCube(ReadBack(), clear,
                [&](const CubeHit& hit) -> std::optional<Vector4> {
                    const Vector4 under = *RefShade(hit.wPos, hit.wNormal, plain, light, camera);
                    const Vector4 over = *RefShade(hit.wPos, hit.wNormal, damage, light, camera);
                    const float a = over.w;
                    // The plain pass is clamped to 1, as the target stores it, and the damage pass
                    // is blended over it by its own alpha. With a = 0.7, that is 0.7 × over + 0.3
                    // × under.
                    const Vector4 mixed(over.x * a + std::min(under.x, 1.0f) * (1 - a),
                                        over.y * a + std::min(under.y, 1.0f) * (1 - a),
                                        over.z * a + std::min(under.z, 1.0f) * (1 - a), 1.0f);
                    // A pixel counts as reddened when red rose and blue fell under the tint.
                    if (mixed.x > under.x && mixed.z < under.z)
                        ++reddened;
                    return mixed;
                },
                "damage");
    EXPECT_GT(reddened, 200);

    // The damage draw leaves the material's other factors in the block.
    std::vector<uint8_t> bytes;
    // The material block is read back from the GPU, and its leading bytes are laid over
    // cbMaterial.
    ASSERT_TRUE(lxtest::D3D11ReadBuffer(shader.materialCB.GetBuffer(), bytes));
    cbMaterial uploaded;
    std::memcpy(&uploaded, bytes.data(), sizeof(uploaded));
    EXPECT_FLOAT_EQ(uploaded.g_Material.BaseColor.x, 0.7f);
    EXPECT_FLOAT_EQ(uploaded.g_Material.BaseColor.y, 0.0f);
    EXPECT_FLOAT_EQ(uploaded.g_Material.BaseColor.z, 0.0f);
    EXPECT_FLOAT_EQ(uploaded.g_Material.BaseColor.w, 0.7f);
    EXPECT_FLOAT_EQ(uploaded.g_Material.Emissive.y, 0.1f);
    EXPECT_FLOAT_EQ(uploaded.g_Material.Roughness, 0.7f);
}

TEST_F(StandardShaderDraw, AlphaTestDiscardsAtOrBelowTheThreshold)
{
    struct Case {
        float baseAlpha;
        float drawAlpha;
        float threshold;
        bool drawn;
    } cases[] = {
        {1.0f, 0.0f, 0.0f, false},     // DrawModel with alpha 0 leaves no pixel
        {0.0f, 1.0f, 0.0f, false},
        {0.02f, 1.0f, 0.0f, true},     // any alpha above 0 is drawn
        {0.5f, 1.0f, 0.5f, false},     // equal to the threshold
        {0.55f, 1.0f, 0.5f, true},
        {1.0f, -1.0f, 0.0f, false},
    };
    // Written as it comes, so the target's alpha shows whether the pixel was drawn.
    Ref<ID3D11BlendState> replace;
    replace.p = LxDirect3D::GetInstance().CreateBlendState(0);
    // ReadyShaders rebinds the start-up blend state, so the replace state is set again after it.
    for (const Case& c : cases) {
        ReadyShaders();
        const float factor[4] = {0, 0, 0, 0};
        LxDirect3D::GetInstance().GetDeviceContext()->OMSetBlendState(replace.get(), factor, 0xFFFFFFFF);
        manager->standardShader.objectCB.Work().g_AlphaTestThreshold = c.threshold;
        LxMaterial material;
        material.BaseColor = Vector4(1.0f, 1.0f, 1.0f, c.baseAlpha);
        std::unique_ptr<LxModel> model = MakeCubeModel(material);
        ClearTarget(Vector4(0, 0, 0, 0));
        manager->standardShader.SetToDevice();
        manager->standardShader.objectTransform = CubeWorld();
        manager->standardShader.DrawModel(model.get(), c.drawAlpha);
        // The centre pixel lies on the cube for CubeWorld.
        const std::array<int, 4> centre = ReadBack().At(Width / 2, Height / 2);
        // The target is cleared to alpha 0 and written without blending, so any nonzero alpha
        // means the pixel was drawn.
        EXPECT_EQ(centre[3] > 0, c.drawn) << c.baseAlpha << " x " << c.drawAlpha << " vs " << c.threshold;
        if (c.drawn) {
            // Alpha is base × draw alpha; for example, 0.55 × 1 × 255 = 140.25 reads back as 140.
            EXPECT_NEAR(centre[3], ToByte(c.baseAlpha * c.drawAlpha), 1);
        }
    }
}

TEST_F(StandardShaderDraw, PointLightsAndFogWrittenAfterBindingStillShow)
{
    // Bound with neither point lights nor fog (the play scene's case) ...
    RefLight light;
    light.dlDir = Dir(0.35f, -0.55f, 0.75f);
    light.ambient = Vector3(0.05f, 0.05f, 0.08f);
    RefCamera camera;
    SetCamera(*manager, camera);
    SetLights(*manager, light, 0);
    LxStandardShader& shader = manager->standardShader;
    // The shader is bound while both point lights and fog are off.
    shader.SetToDevice();

    // ... then both are switched on before the draw, without binding again.
    light.points = {{Vector3(2.0f, 1.5f, 1.0f), 3.0f, Vector3(-1.2f, 0.8f, -1.5f)}};
    camera.fog = true;
    camera.fogColor = Vector3(0.2f, 0.4f, 0.6f);
    camera.fogDensity = 0.15f;
    SetCamera(*manager, camera);
    // The count and slot 0 are uploaded only after binding, and no SetToDevice follows.
    SetLights(*manager, light, 1);
    {
        PointLight& p = manager->lightCB.Work().g_PL[0];
        p.color = light.points[0].color;
        p.radius = light.points[0].radius;
        p.pos = light.points[0].pos;
        manager->lightCB.WriteWorkData();
    }

    LxMaterial material;
    material.BaseColor = Vector4(0.8f, 0.5f, 0.2f, 1.0f);
    material.Roughness = 0.6f;
    std::unique_ptr<LxModel> model = MakeCubeModel(material);
    const Vector4 clear(0.1f, 0.2f, 0.3f, 1.0f);
    ClearTarget(clear);
    shader.objectTransform = CubeWorld();
    shader.DrawModel(model.get(), 1.0f);

    RefSurface surface;
    surface.baseColor = material.BaseColor;
    surface.roughness = material.Roughness;
    CompareCube(ReadBack(), clear,
                [&](const CubeHit& hit) { return RefShade(hit.wPos, hit.wNormal, surface, light, camera); }, "late lights");
}

// Materials without emissive and metallic-roughness textures get a shorter
// program in the play scene's light; it must give the full program's pixels,
// and a textured material drawn next must still show its maps.
TEST_F(StandardShaderDraw, MaterialsWithoutMapsDrawAsTheFullProgramDoes)
{
    RefLight light;
    light.dlDir = Dir(0.35f, -0.55f, 0.75f);
    light.ambient = Vector3(0.1f, 0.08f, 0.12f);
    const RefCamera camera;
    const Vector4 clear(0.1f, 0.2f, 0.3f, 1.0f);

    LxMaterial bare;
    bare.BaseColor = Vector4(0.8f, 0.5f, 0.2f, 1.0f);
    bare.Emissive = Vector3(0.3f, 0.1f, 0.0f);  // no texture: adds nothing
    bare.Metallic = 0.7f;
    bare.Roughness = 0.4f;
    // A 2x2 texture of varied colours, so that UVs and sampling affect the result.
    bare.BaseColorTex = MakeTexture(2, 2, {Rgba(255, 200, 100, 255), Rgba(90, 255, 30, 255),
                                           Rgba(250, 250, 250, 255), Rgba(10, 20, 200, 255)});
    LxMaterial mapped = bare;
    mapped.EmissiveTex = MakeTexture(1, 1, {Rgba(40, 200, 90, 255)});
    mapped.MetallicRoughnessTex = MakeTexture(1, 1, {Rgba(0, 128, 200, 255)});
    // The bare cube carries a non-white vertex colour, and the mapped cube keeps white.
    std::unique_ptr<LxModel> bareModel = MakeCubeModel(bare, Rgba(255, 230, 200, 255));
    std::unique_ptr<LxModel> mappedModel = MakeCubeModel(mapped);

    // pointLights 1 with a light that reaches nothing forces the full program.
    auto draw = [&](LxModel* model, int pointLights) {
        ReadyShaders();
        SetCamera(*manager, camera);
        SetLights(*manager, light, pointLights);
        if (pointLights > 0) {
            PointLight& p = manager->lightCB.Work().g_PL[0];
            p.color = Vector3(1, 1, 1);
            // A light of radius 0.01 at (50,50,50) is far from the unit-scale cube.
            p.radius = 0.01f;
            p.pos = Vector3(50.0f, 50.0f, 50.0f);
            manager->lightCB.WriteWorkData();
        }
        ClearTarget(clear);
        LxStandardShader& shader = manager->standardShader;
        shader.SetToDevice();
        shader.objectTransform = CubeWorld();
        shader.DrawModelPlain(model);
        return ReadBack();
    };

    for (LxModel* model : {bareModel.get(), mappedModel.get()}) {
        // The two programs are compared byte for byte, with no tolerance.
        const Image full = draw(model, 1);
        const Image plain = draw(model, 0);
        ASSERT_EQ(full.rgba.size(), plain.rgba.size());
        size_t differing = 0;
        for (size_t i = 0; i < full.rgba.size(); ++i)
            differing += full.rgba[i] != plain.rgba[i];
        EXPECT_EQ(differing, 0u) << (model == bareModel.get() ? "bare" : "mapped");
    }

    // The maps show: the mapped cube differs from the bare one.
    const Image bareShot = draw(bareModel.get(), 0);
    const Image mappedShot = draw(mappedModel.get(), 0);
    EXPECT_NE(bareShot.rgba, mappedShot.rgba);

    // Bare then mapped in one pass: the second draw must not keep the bare program.
    ReadyShaders();
    SetCamera(*manager, camera);
    SetLights(*manager, light, 0);
    ClearTarget(clear);
    LxStandardShader& shader = manager->standardShader;
    shader.SetToDevice();
    // A scale of 0 draws the bare cube to no pixels while still selecting its program; the mapped
    // draw that follows must then match mappedShot exactly.
    shader.objectTransform = Matrix::CreateScale(0.0f);
    shader.DrawModelPlain(bareModel.get());
    shader.objectTransform = CubeWorld();
    shader.DrawModelPlain(mappedModel.get());
    EXPECT_EQ(ReadBack().rgba, mappedShot.rgba);
}

// Nodes wholly outside the view are skipped before they reach the device; what
// touches the view, or could, is drawn; and a skipped node leaves the same
// material and textures behind for a later subset without a material.
TEST_F(StandardShaderDraw, NodesOutsideTheViewAreSkippedWithoutChangingThePicture)
{
    LxMaterial red;
    red.BaseColor = Vector4(0.9f, 0.1f, 0.1f, 1.0f);
    red.BaseColorTex = MakeTexture(1, 1, {Rgba(255, 128, 64, 255)});
    std::unique_ptr<LxModel> cube = MakeCubeModel(red);
    const Vector4 clear(0.1f, 0.2f, 0.3f, 1.0f);
    LxStandardShader& shader = manager->standardShader;

    struct Case {
        const char* what;
        Matrix world;
        bool drawn;
    };
    // The default camera stands at z = -5 looking along +z with a 60 degree
    // field; at z = 0 the view reaches about 5.1 to each side and 2.9 up.
    ReadyShaders();
    ClearTarget(clear);
    // The frame after a clear alone, used to tell whether a case changed any pixel.
    const Image blank = ReadBack();
    // At z = 0 the camera is 5 units away, so the half height is 5 × tan 30° ≈ 2.89 and the half
    // width is 2.89 × 16/9 ≈ 5.13. The cube at x = -5.3 spans -5.8..-4.8, across -5.13; at y = 3.1
    // it spans 2.6..3.6, across 2.89. At z = -20 it spans -20.5..-19.5, behind the camera at -5.
    const Case cases[] = {
        {"centre", Matrix::Identity, true},
        {"across the left edge", Matrix::CreateTranslation(-5.3f, 0.0f, 0.0f), true},
        {"across the top edge", Matrix::CreateTranslation(0.0f, 3.1f, 0.0f), true},
        {"wider than the view", Matrix::CreateScale(30.0f, 30.0f, 1.0f), true},
        {"far left", Matrix::CreateTranslation(-20.0f, 0.0f, 0.0f), false},
        {"above", Matrix::CreateTranslation(0.0f, 12.0f, 0.0f), false},
        {"below, far off", Matrix::CreateTranslation(0.0f, -300.0f, 200.0f), false},
        {"behind the camera", Matrix::CreateTranslation(0.0f, 0.0f, -20.0f), false},
    };
    for (const Case& c : cases) {
        ReadyShaders();
        ClearTarget(clear);
        shader.SetToDevice();
        shader.objectTransform = c.world;
        lxtest::D3D11ResetCounters();
        shader.DrawModelPlain(cube.get());
        const uint64_t draws = lxtest::D3D11GetCounters().draws;
        // The device draw count and the picture must agree: a skipped node issues no draw and
        // changes no pixel.
        EXPECT_EQ(draws > 0, c.drawn) << c.what;
        EXPECT_EQ(ReadBack().rgba != blank.rgba, c.drawn) << c.what;
    }

    // A camera written but not yet uploaded is not the one the GPU holds:
    // nothing is skipped by it.
    ReadyShaders();
    shader.SetToDevice();
    // Calling Work alone leaves the camera block pending upload, and with it pending the cube 20
    // units to the left must still be drawn.
    manager->cameraCB.Work();
    shader.objectTransform = Matrix::CreateTranslation(-20.0f, 0.0f, 0.0f);
    lxtest::D3D11ResetCounters();
    shader.DrawModelPlain(cube.get());
    EXPECT_GT(lxtest::D3D11GetCounters().draws, 0u);

    // A green cube drawn to nothing, the red cube, then a white cube whose
    // subset names no material and so draws with the red one's: the same
    // whether the red cube was skipped (far left) or drawn to nothing
    // (shrunk to a point in view).
    LxMaterial greenMaterial;
    greenMaterial.BaseColor = Vector4(0.1f, 0.9f, 0.1f, 1.0f);
    greenMaterial.BaseColorTex = MakeTexture(1, 1, {Rgba(64, 255, 128, 255)});
    std::unique_ptr<LxModel> green = MakeCubeModel(greenMaterial);
    std::unique_ptr<LxModel> bare = MakeCubeModel(LxMaterial{});
    // A MaterialNo of -1 makes this subset name no material, so it draws with whichever material
    // was set last.
    bare->Nodes[0].Mesh->Subsets[0].MaterialNo = -1;
    auto pair = [&](const Matrix& redWorld) {
        ReadyShaders();
        // White ambient light keeps the base colours strong, so red and green are easy to tell
        // apart.
        manager->lightCB.Work().g_AmbientLight = Vector3(1.0f, 1.0f, 1.0f);
        manager->lightCB.WriteWorkData();
        ClearTarget(clear);
        shader.SetToDevice();
        // Scaled to 0, the green cube sets its material without covering a pixel.
        shader.objectTransform = Matrix::CreateScale(0.0f);
        shader.DrawModelPlain(green.get());
        shader.objectTransform = redWorld;
        shader.DrawModelPlain(cube.get());
        shader.objectTransform = CubeWorld();
        shader.DrawModelPlain(bare.get());
        return ReadBack();
    };
    const Image skipped = pair(Matrix::CreateTranslation(-20.0f, 0.0f, 0.0f));
    const Image shrunk = pair(Matrix::CreateScale(0.0f));
    // Whether the red cube was skipped or drawn to nothing, the bare cube must inherit the red
    // material in both runs.
    EXPECT_TRUE(skipped.rgba == shrunk.rgba);
    const std::array<int, 4> middle = skipped.At(Width / 2, Height / 2);
    // Red exceeding green by more than 40 shows the red material was used, not the green one.
    EXPECT_GT(middle[0], middle[1] + 40) << "the bare cube takes the red material";
}
