/*
 * Draws glTF models with the mesh programs. Init makes the vertex program, the input layout, the
 * full pixel program and two blocks. When the uploaded blocks show no point lights and no fog,
 * SetToDevice switches to a plain pixel program, created on first use. Draw walks the model's
 * nodes: it uploads each node's world matrix and each subset's material, skips drawing nodes
 * outside the view, and for each subset picks among the plain variants. plainBound_,
 * boundPixelShader_ and mapsBound_ carry that choice from SetToDevice into Draw, so SetToDevice
 * must come before Draw.
 */
#include "LxStandardShader.h"

#include "LxDirect3D.h"
#include "LxMesh.h"
#include "LxModel.h"
#include "g_LxStandardShader_PS.h"
#include "g_LxStandardShader_PS_Plain.h"
#include "g_LxStandardShader_PS_PlainNoMaps.h"
#include "g_LxStandardShader_PS_PlainUnlit.h"
#include "g_LxStandardShader_VS.h"
#include "LxSafeRelease.h"
#include "Shader/LxShaderManager.h"
#include "Shader/LxViewCull.h"

using DirectX::SimpleMath::Matrix;

namespace {

// The 36-byte mesh vertex.
const D3D11_INPUT_ELEMENT_DESC MeshLayout[] = {
    {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
    {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
    {"NORMAL", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 20, D3D11_INPUT_PER_VERTEX_DATA, 0},
    {"COLOR", 0, DXGI_FORMAT_R8G8B8A8_UNORM, 0, 32, D3D11_INPUT_PER_VERTEX_DATA, 0},
};

// A missing texture gives a null view, which clears that slot when bound.
ID3D11ShaderResourceView* ViewOf(const std::shared_ptr<LxTexture>& texture)
{
    return texture ? texture->SRV : nullptr;
}

} // namespace

LxStandardShader::~LxStandardShader()
{
    Release();
}

bool LxStandardShader::Init()
{
    // Made for an empty object; anything an earlier Init left would leak.
    Release();

    if (!LxDirect3D::GetInstance().GetDevice())
        return false;

    if (FAILED(LxDirect3D::GetInstance().GetDevice()->CreateVertexShader(
            g_LxStandardShader_VS, sizeof(g_LxStandardShader_VS), nullptr, &vertexShader))) {
        vertexShader = nullptr;
        Release();
        return false;
    }
    // Four elements at offsets 0, 12, 20 and 32. COLOR is four bytes, which makes the 36-byte
    // stride of the mesh vertex.
    if (FAILED(LxDirect3D::GetInstance().GetDevice()->CreateInputLayout(
            MeshLayout, 4, g_LxStandardShader_VS, sizeof(g_LxStandardShader_VS), &inputLayout))) {
        inputLayout = nullptr;
        Release();
        return false;
    }
    if (FAILED(LxDirect3D::GetInstance().GetDevice()->CreatePixelShader(
            g_LxStandardShader_PS, sizeof(g_LxStandardShader_PS), nullptr, &pixelShader))) {
        pixelShader = nullptr;
        Release();
        return false;
    }

    objectCB.Create(nullptr);
    materialCB.Create(nullptr);
    return true;
}

void LxStandardShader::Release()
{
    LxSafeRelease(vertexShader);
    LxSafeRelease(pixelShader);
    LxSafeRelease(pixelShaderPlain);
    LxSafeRelease(pixelShaderPlainNoMaps);
    LxSafeRelease(pixelShaderPlainUnlit);
    // Reset so that the first SetToDevice after the next Init tries to create the plain programs
    // again.
    plainTried_ = false;
    LxSafeRelease(inputLayout);
    objectCB.Release();
    materialCB.Release();
}

void LxStandardShader::SetToDevice()
{
    ID3D11DeviceContext* context = LxDirect3D::GetInstance().GetDeviceContext();
    if (!context)
        return;
    context->VSSetShader(vertexShader, nullptr, 0);
    context->IASetInputLayout(inputLayout);
    // Worked out again on every call, so a choice left over from an earlier frame never carries
    // forward.
    plainBound_ = false;
    if (IsReady() && PlainFits()) {
        // Made on first use: only a faster way to the same pixels, and
        // without it the full program draws.
        if (!plainTried_) {
            // Set before the attempt, so a failed creation is not retried on every call until
            // Release.
            plainTried_ = true;
            ID3D11Device* device = LxDirect3D::GetInstance().GetDevice();
            if (FAILED(device->CreatePixelShader(g_LxStandardShader_PS_Plain, sizeof(g_LxStandardShader_PS_Plain), nullptr,
                                                 &pixelShaderPlain)))
                pixelShaderPlain = nullptr;
            if (FAILED(device->CreatePixelShader(g_LxStandardShader_PS_PlainNoMaps, sizeof(g_LxStandardShader_PS_PlainNoMaps),
                                                 nullptr, &pixelShaderPlainNoMaps)))
                pixelShaderPlainNoMaps = nullptr;
            if (FAILED(device->CreatePixelShader(g_LxStandardShader_PS_PlainUnlit, sizeof(g_LxStandardShader_PS_PlainUnlit),
                                                 nullptr, &pixelShaderPlainUnlit)))
                pixelShaderPlainUnlit = nullptr;
        }
        // The plain path needs only the main plain program; the no-maps and unlit variants are
        // used only when they exist.
        plainBound_ = pixelShaderPlain != nullptr;
    }
    boundPixelShader_ = plainBound_ ? pixelShaderPlain : pixelShader;
    context->PSSetShader(boundPixelShader_, nullptr, 0);
    ID3D11Buffer* object = objectCB.GetBuffer();
    context->VSSetConstantBuffers(0, 1, &object);
    context->PSSetConstantBuffers(0, 1, &object);
    ID3D11Buffer* material = materialCB.GetBuffer();
    context->VSSetConstantBuffers(1, 1, &material);
    context->PSSetConstantBuffers(1, 1, &material);
}

bool LxStandardShader::PlainFits()
{
    const LxShaderManager& manager = LxShaderManager::GetInstance();
    // Judged by what the GPU holds: a block with changes not yet uploaded rules out the plain
    // program, as do one or more point lights or fog turned on.
    return !manager.lightCB.IsDirty() && manager.lightCB.Peek().g_PL_Num <= 0 && !manager.cameraCB.IsDirty()
        && manager.cameraCB.Peek().g_DistanceFogEnable == 0;
}

void LxStandardShader::DrawModel(LxModel* model, float alpha, const std::vector<Matrix>* nodeMatrices)
{
    Draw(model, ColorRule::Faded, alpha, nodeMatrices);
}

void LxStandardShader::DrawModelPlain(LxModel* model, const std::vector<Matrix>* nodeMatrices)
{
    Draw(model, ColorRule::Plain, 1.0f, nodeMatrices);
}

void LxStandardShader::DrawModelDamage(LxModel* model, float /*alpha*/, const std::vector<Matrix>* nodeMatrices)
{
    // Damage uses a fixed colour, so a full alpha is passed down.
    Draw(model, ColorRule::Damage, 1.0f, nodeMatrices);
}

void LxStandardShader::Draw(LxModel* model, ColorRule rule, float alpha, const std::vector<Matrix>* nodeMatrices)
{
    if (!model)
        return;
    // Without its programs the shader has nothing to draw with, and its
    // blocks have nothing to upload to.
    if (!IsReady())
        return;
    ID3D11DeviceContext* context = LxDirect3D::GetInstance().GetDeviceContext();
    if (!context)
        return;
    // Blocks changed since SetToDevice: back to the full program.
    if (plainBound_ && !PlainFits()) {
        boundPixelShader_ = pixelShader;
        context->PSSetShader(pixelShader, nullptr, 0);
        plainBound_ = false;
    }

    // Nodes wholly outside the view are not drawn: the software rasteriser
    // would shade every vertex of them only to clip it all away. Only while
    // the camera the GPU holds is known.
    Matrix viewProjection;
    // When the camera block has changes not yet uploaded, cameraKnown stays false and no node is
    // skipped.
    const bool cameraKnown = lxcull::UploadedViewProjection(viewProjection);

    const size_t materialCount = model->Materials.size();
    for (size_t i = 0; i < model->Nodes.size(); ++i) {
        const LxModel::Node& node = model->Nodes[i];
        if (!node.Mesh)
            continue;
        LxMesh& mesh = *node.Mesh;
        mesh.SetToDevice();

        // Matrices are matched to nodes by index. With three nodes and two matrices, node 2 falls
        // back to its own Transform.
        const Matrix& nodeMatrix =
            (nodeMatrices && i < nodeMatrices->size()) ? (*nodeMatrices)[i] : node.Transform;
        // Row-vector order: the node's matrix is applied first, then objectTransform.
        objectCB.Work().g_mW = nodeMatrix * objectTransform;
        objectCB.WriteWorkData();
        // A skipped node still uploads its blocks and binds its textures as a
        // drawn one does: a later subset without a material draws with them.
        const bool hidden = cameraKnown && !mesh.Positions.empty()
            && lxcull::OutsideView(mesh.AABB, objectCB.Peek().g_mW * viewProjection);
        // The lighting switch as just uploaded picks the path.
        const bool unlit = plainBound_ && objectCB.Peek().g_LightEnable == 0 && pixelShaderPlainUnlit && !objectCB.IsDirty();
        for (size_t j = 0; j < mesh.Subsets.size(); ++j) {
            const LxMeshSubset& subset = mesh.Subsets[j];
            // An empty subset is skipped before any material is uploaded or texture bound.
            if (subset.FaceCount == 0)
                continue;
            if (subset.MaterialNo != -1) {
                // An index the loader would never give must not reach the material list.
                if (subset.MaterialNo < -1 || static_cast<size_t>(subset.MaterialNo) >= materialCount)
                    continue;
                const LxMaterial& source = model->Materials[static_cast<size_t>(subset.MaterialNo)];
                Material& target = materialCB.Work().g_Material;
                switch (rule) {
                case ColorRule::Faded:
                    target.BaseColor = source.BaseColor;
                    // Faded scales only the opacity. A base alpha of 0.8 drawn with alpha 0.5
                    // becomes 0.4.
                    target.BaseColor.w = source.BaseColor.w * alpha;
                    break;
                case ColorRule::Plain:
                    target.BaseColor = source.BaseColor;
                    break;
                case ColorRule::Damage:
                    // A fixed dark red at 70 percent of the material's own opacity: a material
                    // alpha of 1 becomes 0.7.
                    target.BaseColor = DirectX::SimpleMath::Vector4(0.7f, 0.0f, 0.0f, source.BaseColor.w * 0.7f);
                    break;
                }
                target.Emissive = source.Emissive;
                target.Metallic = source.Metallic;
                target.Roughness = source.Roughness;
                materialCB.WriteWorkData();

                ID3D11ShaderResourceView* views[3] = {
                    ViewOf(source.BaseColorTex), ViewOf(source.EmissiveTex), ViewOf(source.MetallicRoughnessTex)};
                // t0 holds the base colour, t1 the emissive map and t2 the metallic-roughness map.
                context->PSSetShaderResources(0, 3, views);
                // Only an emissive or metallic-roughness map counts here; a base colour texture
                // alone still allows the no-maps program.
                mapsBound_ = views[1] || views[2];
            } else {
                // Whatever was bound before stays: it may hold maps.
                mapsBound_ = true;
            }
            if (hidden)
                continue;
            if (plainBound_) {
                // Unlit takes precedence, then no-maps when that program exists, otherwise the
                // main plain program.
                ID3D11PixelShader* wanted = unlit ? pixelShaderPlainUnlit
                    : (!mapsBound_ && pixelShaderPlainNoMaps) ? pixelShaderPlainNoMaps
                    : pixelShaderPlain;
                // The program is rebound only when the choice changes from one subset to the next.
                if (wanted != boundPixelShader_) {
                    context->PSSetShader(wanted, nullptr, 0);
                    boundPixelShader_ = wanted;
                }
            }
            mesh.DrawSubset(static_cast<int>(j));
        }
    }
}
