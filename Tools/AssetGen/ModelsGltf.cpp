/*
 * Builds glTF 2.0 output for generated models: a .gltf JSON text, one .bin buffer and PNG textures
 * beside it. A Model collects images, materials and one mesh per material. Write turns each
 * non-empty mesh into a primitive whose vertex arrays and indices go through BufferWriter, which
 * packs all bytes into one buffer and builds the matching bufferView and accessor JSON. Materials,
 * textures and images are then serialised by hand with Num and Quote. WriteImageOnce keeps a
 * process-wide record of written image paths, so models that share a texture file write it once,
 * and two different pictures under one path are an error.
 */
#include "AssetGen.h"
#include "ModelGltf.h"

#include <stb_image_write.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>

namespace assetgen::mdl {

namespace {

constexpr int kFloat = 5126, kUShort = 5123, kUInt = 5125;
constexpr int kArrayBuffer = 34962, kElementArrayBuffer = 34963;

// Uses std::to_chars, which gives the shortest text that reads back as the same float, so the JSON
// keeps every bit of each value without trailing digits.
std::string Num(float v)
{
    if (v == 0.0f) return "0"; // also folds -0
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// Escapes only quote and backslash, so names must not hold control characters if the JSON is to
// stay valid.
std::string Quote(const std::string& s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// 64-bit FNV-1a: each byte is XORed in and then multiplied by the FNV prime, starting from the
// offset basis.
uint64_t Fnv(const std::vector<uint8_t>& data)
{
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : data) h = (h ^ b) * 1099511628211ull;
    return h;
}

// Folders share image files between models (bark, roof tiles); one path must never be
// written with two different pictures.
void WriteImageOnce(const std::string& path, const Image& img)
{
    // Lives for the whole process, so a clash is caught even between models written by different
    // calls.
    static std::map<std::string, uint64_t> written;
    // Width and height are mixed in so that two images with the same bytes but a different shape
    // still differ.
    const uint64_t h = Fnv(img.rgba) ^ (static_cast<uint64_t>(img.width) << 32) ^ static_cast<uint64_t>(img.height);
    auto it = written.find(path);
    if (it != written.end()) {
        if (it->second != h) throw std::runtime_error("two different images for " + path);
        return;
    }
    if (!stbi_write_png(path.c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4))
        throw std::runtime_error("cannot write " + path);
    written.emplace(path, h);
}

class BufferWriter {
public:
    // Pads the buffer to a multiple of 4 bytes before each view, so every float or index array
    // starts aligned; for example, a 6-byte index view leaves the next view at offset 8. Returns
    // the new view's index.
    int View(const void* data, size_t bytes, int target)
    {
        while (bin.size() % 4) bin.push_back(0);
        const size_t offset = bin.size();
        bin.resize(offset + bytes);
        std::memcpy(bin.data() + offset, data, bytes);
        if (!views.empty()) views += ",";
        views += "{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) + ",\"byteLength\":" + std::to_string(bytes) +
                 ",\"target\":" + std::to_string(target) + "}";
        return viewCount++;
    }
    // bounds is spliced in verbatim and must begin with a comma when not empty. Returns the
    // accessor's index, counted in call order.
    int Accessor(int view, int componentType, size_t count, const char* type, const std::string& bounds = "")
    {
        if (!accessors.empty()) accessors += ",";
        accessors += "{\"bufferView\":" + std::to_string(view) + ",\"componentType\":" + std::to_string(componentType) +
                     ",\"count\":" + std::to_string(count) + ",\"type\":\"" + type + "\"" + bounds + "}";
        return accessorCount++;
    }
    int Floats(const std::vector<float>& data, size_t count, const char* type, const std::string& bounds = "")
    {
        return Accessor(View(data.data(), data.size() * sizeof(float), kArrayBuffer), kFloat, count, type, bounds);
    }

    std::vector<uint8_t> bin;
    std::string views, accessors;
    int viewCount = 0, accessorCount = 0;
};

} // namespace

Image MakeImage(const std::string& uri, int width, int height, const std::function<V4(float, float)>& texel)
{
    // Pixels are stored row by row as RGBA, 4 bytes each, with no padding between rows.
    Image img{uri, width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Samples at pixel centres, so u runs from 0.5/width to 1 - 0.5/width and never
            // reaches 0 or 1 exactly.
            const V4 c = texel((static_cast<float>(x) + 0.5f) / static_cast<float>(width),
                               (static_cast<float>(y) + 0.5f) / static_cast<float>(height));
            uint8_t* p = &img.rgba[(static_cast<size_t>(y) * width + x) * 4];
            // Clamps each channel and rounds: 0.5 gives lround(127.5) = 128.
            p[0] = static_cast<uint8_t>(std::lround(Clamp01(c.x) * 255.0f));
            p[1] = static_cast<uint8_t>(std::lround(Clamp01(c.y) * 255.0f));
            p[2] = static_cast<uint8_t>(std::lround(Clamp01(c.z) * 255.0f));
            p[3] = static_cast<uint8_t>(std::lround(Clamp01(c.w) * 255.0f));
        }
    }
    return img;
}

int Model::AddImage(Image image)
{
    // Images are matched by uri alone, so a second image with the same uri returns the first one's
    // index and its pixels are dropped.
    for (size_t i = 0; i < images_.size(); ++i) {
        if (images_[i].uri == image.uri) return static_cast<int>(i);
    }
    images_.push_back(std::move(image));
    return static_cast<int>(images_.size() - 1);
}

int Model::AddMaterial(Material material)
{
    materials_.push_back(std::move(material));
    // Adds one empty mesh per material, so mesh index and material index always match, as Part and
    // Write rely on.
    parts_.emplace_back();
    return static_cast<int>(materials_.size() - 1);
}

// at() throws std::out_of_range for an index that AddMaterial never returned.
Mesh& Model::Part(int material) { return parts_.at(static_cast<size_t>(material)); }

void Model::Write(const std::string& dir) const
{
    MakeDirs(dir);
    BufferWriter bw;
    std::string prims;
    for (size_t mi = 0; mi < parts_.size(); ++mi) {
        const Mesh& m = parts_[mi];
        // Materials with no indices get no primitive but are still listed under materials, so each
        // primitive's material index stays equal to mi.
        if (m.idx.empty()) continue;
        std::vector<float> pos, nrm, uv, col;
        V3 lo = m.v.front().p, hi = lo;
        bool coloured = false;
        for (const Vertex& v : m.v) {
            pos.insert(pos.end(), {v.p.x, v.p.y, v.p.z});
            // Normals are normalised on output, so builders may leave them unnormalised.
            const V3 n = Normalize(v.n);
            nrm.insert(nrm.end(), {n.x, n.y, n.z});
            uv.insert(uv.end(), {v.uv.x, v.uv.y});
            const V4 c{Clamp01(v.c.x), Clamp01(v.c.y), Clamp01(v.c.z), Clamp01(v.c.w)};
            col.insert(col.end(), {c.x, c.y, c.z, c.w});
            // COLOR_0 is emitted only when some vertex differs from opaque white, since white
            // vertex colours leave the base colour unchanged.
            coloured = coloured || c.x != 1.0f || c.y != 1.0f || c.z != 1.0f || c.w != 1.0f;
            lo = {std::min(lo.x, v.p.x), std::min(lo.y, v.p.y), std::min(lo.z, v.p.z)};
            hi = {std::max(hi.x, v.p.x), std::max(hi.y, v.p.y), std::max(hi.z, v.p.z)};
        }
        const size_t count = m.v.size();
        // Slivers of zero area (the closed tips of horns and cones) draw nothing.
        std::vector<uint32_t> tris;
        // Any leftover indices beyond the last full triple are ignored.
        for (size_t t = 0; t + 2 < m.idx.size(); t += 3) {
            const V3 a = m.v[m.idx[t]].p, b = m.v[m.idx[t + 1]].p, c = m.v[m.idx[t + 2]].p;
            // A triangle is kept only if twice its area exceeds 1e-10; vertices are still written,
            // so dropped triangles leave unused vertices in place.
            if (Length(Cross(b - a, c - a)) > 1e-10f) tris.insert(tris.end(), {m.idx[t], m.idx[t + 1], m.idx[t + 2]});
        }
        // glTF requires min and max on the POSITION accessor; they are taken from every vertex,
        // used or not.
        const std::string bounds = ",\"min\":[" + Num(lo.x) + "," + Num(lo.y) + "," + Num(lo.z) + "],\"max\":[" +
                                   Num(hi.x) + "," + Num(hi.y) + "," + Num(hi.z) + "]";
        const int aPos = bw.Floats(pos, count, "VEC3", bounds);
        const int aNrm = bw.Floats(nrm, count, "VEC3");
        const int aUv = bw.Floats(uv, count, "VEC2");
        const int aCol = coloured ? bw.Floats(col, count, "VEC4") : -1;
        int aIdx;
        // Every index is below the vertex count, so fewer than 65535 vertices fit in 16-bit
        // indices; for example, 70000 vertices switch to 32-bit indices.
        if (count < 65535) {
            std::vector<uint16_t> i16(tris.begin(), tris.end());
            aIdx = bw.Accessor(bw.View(i16.data(), i16.size() * 2, kElementArrayBuffer), kUShort, i16.size(), "SCALAR");
        } else {
            aIdx = bw.Accessor(bw.View(tris.data(), tris.size() * 4, kElementArrayBuffer), kUInt, tris.size(), "SCALAR");
        }
        if (!prims.empty()) prims += ",";
        prims += "{\"attributes\":{\"POSITION\":" + std::to_string(aPos) + ",\"NORMAL\":" + std::to_string(aNrm) +
                 ",\"TEXCOORD_0\":" + std::to_string(aUv) + (aCol >= 0 ? ",\"COLOR_0\":" + std::to_string(aCol) : "") +
                 "},\"indices\":" + std::to_string(aIdx) + ",\"material\":" + std::to_string(mi) + ",\"mode\":4}";
    }
    // A model whose meshes are all empty, or all made of zero-area triangles, is rejected rather
    // than written as an empty mesh.
    if (prims.empty()) throw std::runtime_error("model " + name_ + " has no triangles");

    std::string mats;
    for (const Material& mt : materials_) {
        if (!mats.empty()) mats += ",";
        mats += "{\"name\":" + Quote(mt.name) + ",\"pbrMetallicRoughness\":{\"baseColorFactor\":[" +
                Num(mt.baseColor.x) + "," + Num(mt.baseColor.y) + "," + Num(mt.baseColor.z) + "," +
                Num(mt.baseColor.w) + "],\"metallicFactor\":" + Num(mt.metallic) +
                ",\"roughnessFactor\":" + Num(mt.roughness);
        // The texture index is used as is; textures below are made one per image in the same
        // order, so texture i shows image i.
        if (mt.baseTexture >= 0) mats += ",\"baseColorTexture\":{\"index\":" + std::to_string(mt.baseTexture) + "}";
        mats += "},\"emissiveFactor\":[" + Num(mt.emissive.x) + "," + Num(mt.emissive.y) + "," + Num(mt.emissive.z) + "]";
        if (mt.emissiveTexture >= 0) mats += ",\"emissiveTexture\":{\"index\":" + std::to_string(mt.emissiveTexture) + "}";
        mats += std::string(",\"alphaMode\":\"") + (mt.blend ? "BLEND" : "OPAQUE") + "\",\"doubleSided\":" +
                (mt.doubleSided ? "true" : "false") + "}";
    }

    std::string json = "{\"asset\":{\"version\":\"2.0\",\"generator\":\"Halcyra AssetGen\"},\"scene\":0,"
                       "\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"name\":" + Quote(name_) + ",\"mesh\":0}],"
                       "\"meshes\":[{\"name\":" + Quote(name_) + ",\"primitives\":[" + prims + "]}],"
                       "\"materials\":[" + mats + "]";
    if (!images_.empty()) {
        std::string tex, img;
        for (size_t i = 0; i < images_.size(); ++i) {
            if (i) {
                tex += ",";
                img += ",";
            }
            tex += "{\"sampler\":0,\"source\":" + std::to_string(i) + "}";
            img += "{\"uri\":" + Quote(images_[i].uri) + "}";
        }
        json += ",\"samplers\":[{\"magFilter\":9729,\"minFilter\":9729,\"wrapS\":10497,\"wrapT\":10497}]"
                ",\"textures\":[" + tex + "],\"images\":[" + img + "]";
    }
    // The buffer uri is relative, so the .bin must stay beside the .gltf file under the same name.
    json += ",\"accessors\":[" + bw.accessors + "],\"bufferViews\":[" + bw.views + "],\"buffers\":[{\"uri\":" +
            Quote(name_ + ".bin") + ",\"byteLength\":" + std::to_string(bw.bin.size()) + "}]}\n";

    const std::string base = dir + "/" + name_;
    // Truncates any earlier output of the same name before writing.
    std::ofstream bin(base + ".bin", std::ios::binary | std::ios::trunc);
    bin.write(reinterpret_cast<const char*>(bw.bin.data()), static_cast<std::streamsize>(bw.bin.size()));
    if (!bin) throw std::runtime_error("cannot write " + base + ".bin");
    std::ofstream gltf(base + ".gltf", std::ios::binary | std::ios::trunc);
    gltf << json;
    if (!gltf) throw std::runtime_error("cannot write " + base + ".gltf");
    // Images are written last, after the .gltf and .bin, into the same folder under their uri.
    for (const Image& img : images_) WriteImageOnce(dir + "/" + img.uri, img);
}

} // namespace assetgen::mdl
