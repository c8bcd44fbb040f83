/*
 * Runs each billboard through a per-frame cycle. Spawn sets the start position, random velocity
 * and drift, scale and quad size for the type. SetPos optionally follows a moving point. Update
 * recolours the vertices, picks the sheet cell and rebuilds the vertex buffer over the cell's live
 * part, then advances growth, movement, spin, fade and cell before rebuilding world. Draw binds
 * its states and draws a four-vertex strip. Behaviour is chosen by switches on the integer type,
 * and the Looks table gives each type's file, tint and cell size. Draw depends on the colour,
 * buffer and world that Update writes.
 */
#include "Effect/BillboardEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "Effect/BillboardCellBounds.h"
#include "LxDirect3D.h"
#include "LxSafeRelease.h"
#include "Shader/LxShaderManager.h"
#include "Shader/LxViewCull.h"
#include "TextureCache.h"

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;
using DirectX::SimpleMath::Vector4;

namespace {

// Used to turn the spin angle from degrees to radians.
constexpr float Pi = 3.14159265358979f;

// cellW and cellH are in texels and, divided by the texture's size, give the uv extent of one
// cell.
struct TypeLook
{
    const char* file;
    Vector4 color;     // alpha here is used only by the types of constant opacity
    int cellW;
    int cellH;
};

// Colour and cell size of each type; the opacity of most types comes from a field.
const TypeLook Looks[BillboardTypeCount] = {
    {"Data/Texture/FireEnemyBullet.png", {1.0f, 1.0f, 1.0f, 1.0f}, 128, 128},
    {"Data/Texture/StoreEnemyBullet.png", {1.0f, 1.0f, 1.0f, 1.0f}, 128, 128},
    {"Data/Texture/Hit.png", {0.5f, 0.0f, 0.0f, 1.0f}, 176, 181},
    {"Data/Texture/Hit.png", {0.0f, 0.0f, 0.5f, 1.0f}, 176, 181},
    {"Data/Texture/Hit.png", {0.5f, 0.0f, 0.0f, 1.0f}, 176, 181},
    {"Data/Texture/Hit.png", {0.0f, 0.0f, 0.5f, 1.0f}, 176, 181},
    {"Data/Texture/HitEnemyTree.png", {2.0f, 5.0f, 5.0f, 1.0f}, 197, 201},
    {"Data/Texture/Explosion.png", {1.0f, 1.0f, 1.0f, 1.0f}, 128, 128},
    {"Data/Texture/Fire.png", {1.0f, 1.0f, 1.0f, 1.0f}, 128, 128},
    {"Data/Texture/FireParticle.png", {1.0f, 1.0f, 1.0f, 1.0f}, 128, 128},
    {"Data/Texture/FireParticle.png", {0.0f, 5.0f, 5.0f, 1.0f}, 128, 128},
    {"Data/Texture/Fire.png", {0.0f, 5.0f, 5.0f, 1.0f}, 128, 128},
    {"Data/Texture/Lead.png", {1.0f, 1.0f, 1.0f, 1.0f}, 128, 128},
    {"Data/Texture/UnderEnemyTree.png", {3.0f, 3.0f, 3.0f, 1.0f}, 190, 174},
    {"Data/Texture/Led.png", {1.0f, 1.0f, 1.0f, 1.0f}, 192, 192},
    {"Data/Texture/Contaminated.png", {0.0f, 0.0f, 0.5f, 1.0f}, 192, 192},
    {"Data/Texture/Cloud.png", {1.0f, 1.0f, 1.0f, 0.1f}, 128, 128},
    {"Data/Texture/cloud.png", {0.1f, 0.0f, 0.5f, 1.0f}, 128, 128},
    {"Data/Texture/UnderEnemyTree.png", {0.1f, 0.0f, 0.5f, 0.5f}, 190, 174},
    {"Data/Texture/FireParticle.png", {0.1f, 0.1f, 1.0f, 1.0f}, 128, 128},
};

// Guards every table lookup; other types fall back to white, 128 by 128 cells and the icon
// texture.
bool IsKnown(int32_t type)
{
    return type >= 0 && type < BillboardTypeCount;
}

// An integer in [offset, offset + modulo - 1]: Rand(17, -8) gives -8 to 8. modulo must be
// positive.
float Rand(int modulo, int offset)
{
    return static_cast<float>(std::rand() % modulo + offset);
}

// Only x is tested, because all three components always move together; the limit is applied
// uniformly.
void Grow(Vector3& scale, float step, float limit)
{
    scale += Vector3(step, step, step);
    if (scale.x >= limit)
        scale = Vector3(limit, limit, limit);
}

// Floors at zero, so a shrinking quad stops at nothing instead of turning inside out.
void Shrink(Vector3& scale, float step)
{
    scale -= Vector3(step, step, step);
    if (scale.x <= 0.0f)
        scale = Vector3(0.0f, 0.0f, 0.0f);
}

// True when the fade has just ended.
bool Fade(float& opacity, float step, bool& dead)
{
    // Clamps at zero and sets dead; the true return lets type 12 clear its fading flag on exactly
    // that frame.
    opacity -= step;
    if (opacity <= 0.0f) {
        opacity = 0.0f;
        dead = true;
        return true;
    }
    return false;
}

} // namespace

const char* BillboardEffect::TextureFile(int32_t type)
{
    return IsKnown(type) ? Looks[type].file : "Data/Texture/icon.png";
}

// Passes NoteBillboardSheet as the decode callback, so the coverage that BillboardCellSpan needs
// is recorded for each type's file.
void BillboardEffect::LoadSheets()
{
    for (int32_t type = 0; type < BillboardTypeCount; ++type)
        TextureCache::GetInstance().GetTexture(TextureFile(type), NoteBillboardSheet);
}

// Only these types switch blend states in Draw; the rest draw with whatever blend state is bound
// at the time.
bool BillboardEffect::IsAdditive(int32_t type)
{
    switch (type) {
    case 1: case 6: case 8: case 9: case 10: case 11: case 12: case 16: case 19:
        return true;
    default:
        return false;
    }
}

BillboardEffect::BillboardEffect(int32_t type) : type(type)
{
    // The texture belongs to the cache and is not released here. The four states made below are
    // released in the destructor.
    texture = TextureCache::GetInstance().GetTexture(TextureFile(type), NoteBillboardSheet);
    LxDirect3D& d3d = LxDirect3D::GetInstance();
    cullNoneState = d3d.CreateRasterizerState(D3D11_CULL_NONE, D3D11_FILL_SOLID, true, false);
    cullBackState = d3d.CreateRasterizerState(D3D11_CULL_BACK, D3D11_FILL_SOLID, true, false);
    additiveBlend = d3d.CreateBlendState(2);
    alphaBlend = d3d.CreateBlendState(1);
}

BillboardEffect::~BillboardEffect()
{
    LxSafeRelease(cullNoneState);
    LxSafeRelease(cullBackState);
    LxSafeRelease(additiveBlend);
    LxSafeRelease(alphaBlend);
    vertexBuffer.Release();
}

void BillboardEffect::Spawn(Matrix world)
{
    // Only the matrix's translation row is used.
    const Vector3 t(world._41, world._42, world._43);

    // One draw per statement, so the sequence does not depend on the compiler.
    if (type == 10) {
        velocity.x = Rand(17, -8);
        velocity.y = Rand(5, 0);
        velocity.z = Rand(17, -8);
    } else if (type == 17) {
        velocity.x = Rand(15, -7);
        velocity.z = Rand(15, -7);
    } else if (type == 19) {
        velocity.x = Rand(11, -5);
        velocity.y = Rand(3, 0);
        velocity.z = Rand(3, -1);
    }

    // Type 7 is pinned at height 2. Types 10 and 19 start offset by their random velocity, and
    // type 17 sits at height -2 with a horizontal offset.
    if (type == 7)
        position = Vector3(t.x, 2.0f, t.z);
    else if (type == 10 || type == 19)
        position = t + velocity;
    else if (type == 17)
        position = Vector3(t.x + velocity.x, -2.0f, t.z + velocity.z);
    else
        position = t;

    translation = Matrix::CreateTranslation(position);

    // Only the signs of drift x and z and whether y is positive are used later; the step size
    // comes from driftSpeed. Example: drift.x = Rand(11, -5) is -5 to 5, and 0 means no x
    // movement.
    if (type == 0 || type == 7 || type == 11) {
        drift.x = Rand(11, -5);
        drift.y = Rand(11, -5);
        drift.z = Rand(11, -5);
    } else if (type == 6) {
        drift.x = Rand(5, -2);
        drift.z = Rand(5, -2);
    }
    driftNegX = drift.x < 0.0f;
    driftNegZ = drift.z < 0.0f;

    // Types 2-5 and 13 start at zero and grow. For 2-5, maxScale (1 to 3) is the limit passed to
    // Grow.
    if ((type >= 2 && type <= 5) || type == 13)
        scale = Vector3(0.0f, 0.0f, 0.0f);
    else if (type == 6 || type == 7)
        scale = Vector3(3.0f, 3.0f, 3.0f);
    else
        scale = Vector3(1.0f, 1.0f, 1.0f);

    if (type >= 2 && type <= 5)
        maxScale = std::rand() % 3 + 1;

    // Type 7 drifts 0.1 to 0.3 units and turns 1 to 6 degrees per update.
    if (type == 7) {
        driftSpeed = Rand(3, 1) / 10.0f;
        angleSpeed = Rand(6, 1);
    } else {
        if (type == 0 || type == 6 || type == 11)
            driftSpeed = 0.2f;
        angleSpeed = 0.0f;
    }

    alpha = 1.0f;

    // Half extents default to 5. Flat quads lie in the XZ plane and keep their own rotation, while
    // the rest lie in XY and are turned to the camera. Example: type 16 is 20 wide and 24 tall.
    float w = 5.0f;
    float h = 5.0f;
    bool flat = false;
    switch (type) {
    case 1: case 4: case 5:
        w = h = 10.0f;
        flat = true;
        break;
    case 12: case 13: case 18:
        flat = true;
        break;
    case 6:
        w = h = Rand(3, 2);
        break;
    case 0: case 7: case 8: case 9: case 10: case 11: case 19:
        w = h = Rand(2, 1);
        break;
    case 16:
        w = 10.0f;
        h = 12.0f;
        break;
    case 17:
        w = 1.0f;
        h = 2.0f;
        break;
    default:
        break;
    }
    // Corner order 0 TL, 1 TR, 2 BL, 3 BR suits both the triangle strip and TrimQuad.
    if (flat) {
        vertices[0].pos = Vector3(-w, 0.0f, w);
        vertices[1].pos = Vector3(w, 0.0f, w);
        vertices[2].pos = Vector3(-w, 0.0f, -w);
        vertices[3].pos = Vector3(w, 0.0f, -w);
    } else {
        vertices[0].pos = Vector3(-w, h, 0.0f);
        vertices[1].pos = Vector3(w, h, 0.0f);
        vertices[2].pos = Vector3(-w, -h, 0.0f);
        vertices[3].pos = Vector3(w, -h, 0.0f);
    }

    active = true;
}

void BillboardEffect::SetPos(Matrix world)
{
    const Vector3 t(world._41, world._42, world._43);
    // Shared by every billboard for the whole run: type 11 follows the
    // player's movement since the last call, whichever billboard made it.
    static Vector3 anchor = t;

    // Type 10 homes on the point at 0.3 units per call and counts as arrived within 5 units, which
    // starts its fade. Type 19 ignores the point, and types without a case snap to it.
    if (type == 10) {
        const Vector3 d = position - t;
        const float length = d.Length();
        // Skips the division when it already sits exactly on the target.
        if (length > 0.0f)
            position = position - d / length * 0.3f;
        if (length <= 5.0f)
            arrived = true;
    } else if (type == 11) {
        const Vector3 delta = t - anchor;
        anchorDelta = delta;
        anchor = t;
        drift += delta;
        position += delta;
    } else if (type == 19) {
        position += velocity;
    } else {
        position = t;
    }
}

void BillboardEffect::Update()
{
    if (!active)
        return;

    // 1. Colour, with the opacity before this update's fade.
    Vector4 color = IsKnown(type) ? Looks[type].color : Vector4(1.0f, 1.0f, 1.0f, 1.0f);
    // Types 14, 15, 16 and 18 keep the table's alpha, so their colour never fades. Types 13 and 17
    // use their own opacities.
    switch (type) {
    case 13: color.w = markAlpha; break;
    case 14: case 15: case 16: case 18: break;
    case 17: color.w = cloudAlpha; break;
    default: color.w = alpha; break;
    }
    for (EffectVertex& v : vertices)
        v.color = color;

    // 2. The cell of the sheet; the sheets are one row of cells.
    const int cellW = IsKnown(type) ? Looks[type].cellW : 128;
    const int cellH = IsKnown(type) ? Looks[type].cellH : 128;
    // Without a texture, or with a zero-sized one, every corner gets uv (0, 0).
    const UINT texW = texture ? texture->Desc.Width : 0;
    const UINT texH = texture ? texture->Desc.Height : 0;
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
    if (texW > 0 && texH > 0) {
        const float W = static_cast<float>(texW);
        const float H = static_cast<float>(texH);
        const int column = cellIndex;
        const int row = 0;
        // Row is always 0. Example with cellW 128 on a sheet 1280 texels wide: column 3 gives left
        // 384 / 1280 = 0.3 and right 512 / 1280 = 0.4.
        left = static_cast<float>(column) * static_cast<float>(cellW) / W;
        right = static_cast<float>(column + 1) * static_cast<float>(cellW) / W;
        top = static_cast<float>(row) * static_cast<float>(cellH) / H;
        bottom = static_cast<float>(row + 1) * static_cast<float>(cellH) / H;
    }
    vertices[0].uv = {left, top};
    vertices[1].uv = {right, top};
    vertices[2].uv = {left, bottom};
    vertices[3].uv = {right, bottom};

    // 3. A faded-out billboard leaves no pixel, and a play keeps hundreds of
    // them; its buffer is not rebuilt and Draw skips it. The buffer holds only
    // the part of the quad over the cell's visible texels: the rest would be
    // discarded fragment by fragment, and clouds fill screens of them.
    if (color.w > 0.0f) {
        // The cut relies on the shader sampling the vertices' own coordinates
        // and discarding zero alpha, and on a footprint no wider than a
        // bilinear one: an anisotropic read of a flat mark seen at a grazing
        // angle reaches past the cut's margin.
        LxEffectShader& shader = LxShaderManager::GetInstance().effectShader;
        // Reads the per-object block without writing it. Trimming needs identity uv offset and
        // tiling, a non-negative alpha threshold and non-anisotropic sampling; otherwise the whole
        // quad is used.
        const cbPerObject& block = shader.perObjectCB.Peek();
        const bool plainSampling = block.g_UVOffset.x == 0.0f && block.g_UVOffset.y == 0.0f
                                   && block.g_UVTiling.x == 1.0f && block.g_UVTiling.y == 1.0f
                                   && block.g_AlphaTestThreshold >= 0.0f && !shader.SamplesAnisotropically();
        EffectVertex drawn[4];
        const QuadSpan span = plainSampling ? BillboardCellSpan(texture, vertices) : QuadSpan{};
        // A whole span is copied rather than interpolated, so the untrimmed quad stays
        // bit-identical.
        if (span.empty || span.s0 != 0.0f || span.s1 != 1.0f || span.t0 != 0.0f || span.t1 != 1.0f)
            TrimQuad(vertices, span, drawn);
        else
            std::copy(std::begin(vertices), std::end(vertices), drawn);
        D3D11_SUBRESOURCE_DATA data = {};
        data.pSysMem = drawn;
        vertexBuffer.Create(D3D11_BIND_VERTEX_BUFFER, sizeof(drawn), D3D11_USAGE_DEFAULT, &data);
    }

    // 4. Rise.
    if (type == 14 || type == 19) {
        // Rises 0.1 per update and goes inactive at height 15.
        position.y += 0.1f;
        if (position.y >= 15.0f)
            active = false;
    }

    // 5. Size, movement, spin, fade.
    bool spins = false;
    float spinStep = 0.0f;
    bool drifts = false;
    switch (type) {
    case 0:
        Shrink(scale, 0.02f);
        drifts = true;
        break;
    case 1:
        Shrink(scale, 0.02f);
        break;
    case 2: case 3: case 4: case 5:
        Grow(scale, 0.1f, static_cast<float>(maxScale));
        break;
    case 6:
        Shrink(scale, 0.05f);
        drifts = true;
        break;
    case 7:
        Shrink(scale, 0.02f);
        drifts = true;
        spins = true;
        spinStep = angleSpeed;
        break;
    case 8:
        spins = true;
        spinStep = 30.0f;
        break;
    case 10:
        // Types 10 and 17 grow without limit; type 12 caps at 3.
        scale += Vector3(0.03f, 0.03f, 0.03f);
        break;
    case 11:
        Shrink(scale, 0.02f);
        drifts = true;
        break;
    case 12:
        scale += Vector3(0.1f, 0.1f, 0.1f);
        // From scale 1, type 12 reaches 2.5 after 15 updates and starts fading while it keeps
        // growing to 3.
        if (scale.x >= 2.5f)
            fading = true;
        if (scale.x >= 3.0f)
            scale = Vector3(3.0f, 3.0f, 3.0f);
        position.y = -1.0f;
        break;
    case 13:
        Grow(scale, 0.025f, 0.8f);
        position.y = -1.0f;
        spins = true;
        spinStep = 2.0f;
        break;
    case 16:
        position.x += 0.1f;
        break;
    case 17:
        scale += Vector3(0.06f, 0.06f, 0.06f);
        position.y += 0.01f;
        break;
    case 18:
        Grow(scale, 0.002f, 4.0f);
        position.y = -1.0f;
        spins = true;
        spinStep = 2.0f;
        break;
    default:
        break;
    }

    // x and z step by driftSpeed in the sign of drift, y only ever rises, and never for type 6.
    if (drifts) {
        if (drift.x != 0.0f)
            position.x += driftNegX ? -driftSpeed : driftSpeed;
        if (type != 6 && drift.y > 0.0f)
            position.y += driftSpeed;
        if (drift.z != 0.0f)
            position.z += driftNegZ ? -driftSpeed : driftSpeed;
    }

    if (spins) {
        // The rotation uses the angle from before this update's step.
        rotation = Matrix::CreateRotationY(angle * Pi / 180.0f);
        angle += spinStep;
    }

    // Types without a case never fade by alpha and end only through the cell advance or the rise.
    // Example: type 0 loses 0.02 per update, so it dies after 50.
    switch (type) {
    case 0: case 1: case 11: case 19:
        Fade(alpha, 0.02f, dead);
        break;
    case 2: case 3: case 4: case 5:
        Fade(alpha, 0.035f, dead);
        break;
    case 6: case 8: case 9:
        Fade(alpha, 0.03f, dead);
        break;
    case 7:
        Fade(alpha, 0.01f, dead);
        break;
    case 10:
        // Type 10 fades only after arriving, losing 0.1 per update, which ends it in 10 updates.
        if (arrived)
            Fade(alpha, 0.1f, dead);
        break;
    case 12:
        if (fading && Fade(alpha, 0.01f, dead))
            fading = false;
        break;
    case 13:
        // Type 13 rises to 0.8 opacity and holds there until fadeRequested is set.
        if (fadeRequested) {
            Fade(markAlpha, 0.02f, dead);
        } else {
            markAlpha += 0.02f;
            if (markAlpha >= 0.8f)
                markAlpha = 0.8f;
        }
        break;
    case 17:
        Fade(cloudAlpha, 0.002f, dead);
        break;
    default:
        break;
    }

    // 6. Cell advance: once for every type but 15, which plays its sheet.
    if (cellTick == (type == 15 ? 2 : 0)) {
        ++cellIndex;
        cellTick = 0;
    }
    ++cellTick;
    if (cellIndex > 10) {
        active = false;
        // Reset so a later run starts again at the first cell.
        cellIndex = 0;
    }

    // 7. Face the camera: the inverse of the view's rotation.
    if (type != 7 && type != 8 && type != 12 && type != 13 && type != 18) {
        // Zeroing the translation leaves a pure rotation, whose inverse turns the quad to face the
        // camera. Types 7, 8, 12, 13 and 18 keep their existing rotation.
        Matrix view = LxShaderManager::GetInstance().cameraCB.Work().g_mV;
        view._41 = 0.0f;
        view._42 = 0.0f;
        view._43 = 0.0f;
        rotation = view.Invert();
    }

    // 8. Scale, then turn, then place.
    scaling = Matrix::CreateScale(scale);
    translation = Matrix::CreateTranslation(position);
    // SimpleMath's row-vector order applies scale, then rotation, then translation.
    world = scaling * rotation * translation;
}

void BillboardEffect::Draw()
{
    // Nothing to show before the first update, or once the fade has ended.
    if (!active || vertices[0].color.w <= 0.0f)
        return;

    LxDirect3D& d3d = LxDirect3D::GetInstance();
    ID3D11DeviceContext* context = d3d.GetDeviceContext();
    if (!context)
        return;
    LxShaderManager& shaders = LxShaderManager::GetInstance();
    const float blendFactor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const bool additive = IsAdditive(type);

    shaders.effectShader.SetToDevice();

    // Depth is tested but not written while the quad draws, so overlapping translucent quads do
    // not hide each other; writes are switched back on at the end.
    ID3D11DepthStencilState* depthTestOnly = d3d.CreateDepthStencilState(true, false);
    context->OMSetDepthStencilState(depthTestOnly, 0);
    LxSafeRelease(depthTestOnly);

    context->RSSetState(cullNoneState);
    if (additive)
        context->OMSetBlendState(additiveBlend, blendFactor, 0xFFFFFFFF);

    ID3D11Buffer* buffer = vertexBuffer.GetBuffer();
    const UINT stride = sizeof(EffectVertex);
    const UINT offset = 0;
    context->IASetVertexBuffers(0, 1, &buffer, &stride, &offset);
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);

    // A null view unbinds slot 0.
    ID3D11ShaderResourceView* view = texture ? texture->SRV : nullptr;
    context->PSSetShaderResources(0, 1, &view);

    // The world matrix must be uploaded before the draw call reads the block.
    shaders.effectShader.perObjectCB.Work().g_mW = world;
    shaders.effectShader.perObjectCB.WriteWorkData();

    // Off screen, only the draw itself is left out: the states stay as a
    // drawn billboard leaves them.
    Matrix viewProjection;
    const Vector3 corners[4] = {vertices[0].pos, vertices[1].pos, vertices[2].pos, vertices[3].pos};
    // Draws unless an uploaded view-projection shows all four full-quad corners outside the view.
    // The test uses the untrimmed corners, so a trimmed quad is culled no more often than its
    // whole.
    if (!lxcull::UploadedViewProjection(viewProjection) || !lxcull::OutsideView(corners, 4, world * viewProjection))
        context->Draw(4, 0);

    // Restores alpha blending, back-face culling and depth writes for whatever draws next.
    if (additive)
        context->OMSetBlendState(alphaBlend, blendFactor, 0xFFFFFFFF);
    context->RSSetState(cullBackState);

    ID3D11DepthStencilState* depthOn = d3d.CreateDepthStencilState(true, true);
    context->OMSetDepthStencilState(depthOn, 0);
    LxSafeRelease(depthOn);
}
