// glTF loading. The files come from outside the program, so after tinygltf
// has parsed one, every index and every accessor range is checked before it
// is used; a file that fails a check does not load.
#include "LxGLTF.h"

#include "LxGLTFAccessor.h"

#include "LxTinyGLTF.h"

#include <DirectXTex.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;

namespace
{
    // Nodes with several parents can make the walk grow exponentially; no
    // sensible model comes near this many visits.
    constexpr size_t kMaxNodeVisits = 1u << 20;

    template <class T>
    bool InRange(int index, const std::vector<T>& list)
    {
        return index >= 0 && static_cast<size_t>(index) < list.size();
    }

    // The first check that fails names the reason; later ones keep it.
    struct Check
    {
        std::string error;

        bool Fail(const std::string& text)
        {
            if (error.empty())
                error = text;
            return false;
        }
    };

    // Image URI of a texture index; empty for no texture or an embedded image.
    bool TextureFileName(const tinygltf::Model& model, int texture, std::string& name, Check& check)
    {
        name.clear();
        if (texture < 0)
            return true;
        if (!InRange(texture, model.textures))
            return check.Fail("texture index out of range");
        const int source = model.textures[static_cast<size_t>(texture)].source;
        if (source < 0)
            return true;
        if (!InRange(source, model.images))
            return check.Fail("image index out of range");
        name = model.images[static_cast<size_t>(source)].uri;
        return true;
    }

    bool LocalMatrix(const tinygltf::Node& node, Matrix& local, Check& check)
    {
        // An array that is present holds at least the values read from it.
        if ((!node.scale.empty() && node.scale.size() < 3) || (!node.rotation.empty() && node.rotation.size() < 4)
            || (!node.translation.empty() && node.translation.size() < 3)
            || (!node.matrix.empty() && node.matrix.size() < 16))
            return check.Fail("node transform with too few values");
        auto f = [](const std::vector<double>& values, size_t i) { return LxGLTFToFloat(values[i]); };

        Matrix x;
        if (!node.scale.empty())
            x = Matrix(f(node.scale, 0), 0, 0, 0, 0, f(node.scale, 1), 0, 0, 0, 0, f(node.scale, 2), 0, 0, 0, 0, 1);

        Matrix r;
        if (!node.rotation.empty())
        {
            // The quaternion's matrix in row-vector form, not normalised.
            const float qx = f(node.rotation, 0), qy = f(node.rotation, 1), qz = f(node.rotation, 2),
                        qw = f(node.rotation, 3);
            r = Matrix(1 - 2 * qy * qy - 2 * qz * qz, 2 * qx * qy + 2 * qz * qw, 2 * qx * qz - 2 * qy * qw, 0,
                       2 * qx * qy - 2 * qz * qw, 1 - 2 * qx * qx - 2 * qz * qz, 2 * qy * qz + 2 * qx * qw, 0,
                       2 * qx * qz + 2 * qy * qw, 2 * qy * qz - 2 * qx * qw, 1 - 2 * qx * qx - 2 * qy * qy, 0,
                       0, 0, 0, 1);
        }

        Matrix t;
        if (!node.translation.empty())
        {
            t._41 = f(node.translation, 0);
            t._42 = f(node.translation, 1);
            t._43 = f(node.translation, 2);
        }

        // Column-major for column vectors is row-major for row vectors.
        if (!node.matrix.empty())
            for (int k = 0; k < 16; ++k)
                x.m[k / 4][k % 4] = f(node.matrix, static_cast<size_t>(k));

        local = x * r * t;
        // Mirror z: right-handed file, left-handed system.
        local._13 = -local._13;
        local._23 = -local._23;
        local._31 = -local._31;
        local._32 = -local._32;
        local._43 = -local._43;
        return true;
    }

    uint32_t PackColor(float r, float g, float b, float a)
    {
        // Clamped to 0..1 (NaN counts as 0), scaled and truncated.
        auto channel = [](float v) {
            v = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
            return static_cast<uint32_t>(v * 255.0f);
        };
        return channel(r) | (channel(g) << 8) | (channel(b) << 16) | (channel(a) << 24);
    }

    struct Primitive
    {
        std::vector<LxMeshVertex> Vertices;
        std::vector<LxMeshFace> Faces;  // indices from the primitive's first vertex
        int32_t MaterialNo = 0;
    };

    // An attribute accessor of the given component count (0: any) with at least `count` elements.
    bool AttributeView(const tinygltf::Model& model, int accessor, size_t components, size_t count, const char* name,
                       LxGLTFAccessorView& view, Check& check)
    {
        std::string error;
        if (!LxGLTFMakeAccessorView(model, accessor, view, error))
            return check.Fail(std::string(name) + ": " + error);
        if (components != 0 && view.Components != components)
            return check.Fail(std::string(name) + ": wrong accessor type");
        if (view.Count < count)
            return check.Fail(std::string(name) + ": fewer elements than positions");
        return true;
    }

    // The triangle primitives of one glTF mesh, in subset order, merged.
    struct MeshData
    {
        std::vector<LxMeshVertex> Vertices;
        std::vector<LxMeshFace> Faces;
        std::vector<LxMeshSubset> Subsets;
    };

    bool ReadMesh(const tinygltf::Model& model, const tinygltf::Mesh& mesh, size_t materialCount, MeshData& result,
                  Check& check)
    {
        std::vector<Primitive> primitives;
        for (const tinygltf::Primitive& prim : mesh.primitives)
        {
            if (prim.mode != TINYGLTF_MODE_TRIANGLES)
                continue;
            const auto position = prim.attributes.find("POSITION");
            // Nothing to draw without indexed positions.
            if (prim.indices < 0 || position == prim.attributes.end())
                continue;

            Primitive out;
            out.MaterialNo = prim.material > 0 ? prim.material : 0;
            if (static_cast<size_t>(out.MaterialNo) >= materialCount)
                return check.Fail("material index out of range");

            LxGLTFAccessorView pos;
            if (!AttributeView(model, position->second, 3, 0, "POSITION", pos, check))
                return false;
            const size_t n = pos.Count;
            out.Vertices.resize(n);
            for (size_t i = 0; i < n; ++i)
                out.Vertices[i].Pos = Vector3(LxGLTFReadFloat(pos, 3 * i), LxGLTFReadFloat(pos, 3 * i + 1),
                                              -LxGLTFReadFloat(pos, 3 * i + 2));

            const auto normal = prim.attributes.find("NORMAL");
            if (normal != prim.attributes.end())
            {
                LxGLTFAccessorView v;
                if (!AttributeView(model, normal->second, 3, n, "NORMAL", v, check))
                    return false;
                for (size_t i = 0; i < n; ++i)
                    out.Vertices[i].Normal = Vector3(LxGLTFReadFloat(v, 3 * i), LxGLTFReadFloat(v, 3 * i + 1),
                                                     -LxGLTFReadFloat(v, 3 * i + 2));
            }

            const auto uv = prim.attributes.find("TEXCOORD_0");
            if (uv != prim.attributes.end())
            {
                LxGLTFAccessorView v;
                if (!AttributeView(model, uv->second, 2, n, "TEXCOORD_0", v, check))
                    return false;
                for (size_t i = 0; i < n; ++i)
                    out.Vertices[i].UV = DirectX::SimpleMath::Vector2(LxGLTFReadFloat(v, 2 * i),
                                                                      LxGLTFReadFloat(v, 2 * i + 1));
            }

            const auto color = prim.attributes.find("COLOR_0");
            if (color != prim.attributes.end())
            {
                LxGLTFAccessorView v;
                if (!AttributeView(model, color->second, 0, n, "COLOR_0", v, check))
                    return false;
                const int type = model.accessors[static_cast<size_t>(color->second)].type;
                for (size_t i = 0; i < n; ++i)
                {
                    float c[4] = {1.0f, 1.0f, 1.0f, 1.0f};
                    if (type == TINYGLTF_TYPE_VEC3 || type == TINYGLTF_TYPE_VEC4)
                        for (size_t k = 0; k < v.Components; ++k)
                            c[k] = LxGLTFReadFloat(v, v.Components * i + k);
                    out.Vertices[i].Color = PackColor(c[0], c[1], c[2], c[3]);
                }
            }

            LxGLTFAccessorView idx;
            if (!AttributeView(model, prim.indices, 1, 0, "indices", idx, check))
                return false;
            const size_t faceCount = idx.Count / 3;
            out.Faces.resize(faceCount);
            for (size_t j = 0; j < faceCount; ++j)
            {
                // Second and third change places: the winding flips with the mirror.
                const size_t order[3] = {3 * j, 3 * j + 2, 3 * j + 1};
                for (int c = 0; c < 3; ++c)
                {
                    const uint32_t value = static_cast<uint32_t>(LxGLTFReadInteger(idx, order[c]));
                    if (value >= n)
                        return check.Fail("index beyond the vertices");
                    out.Faces[j].Idx[c] = value;
                }
            }
            primitives.push_back(std::move(out));
        }

        // Stable, so equal materials keep the file's order on every platform.
        std::stable_sort(primitives.begin(), primitives.end(),
                         [](const Primitive& a, const Primitive& b) { return a.MaterialNo < b.MaterialNo; });

        result = MeshData{};
        result.Subsets.resize(primitives.size());
        uint32_t base = 0;
        uint32_t faceStart = 0;
        for (size_t s = 0; s < primitives.size(); ++s)
        {
            const Primitive& p = primitives[s];
            result.Subsets[s].MaterialNo = p.MaterialNo;
            result.Subsets[s].FaceStart = faceStart;
            result.Subsets[s].FaceCount = static_cast<uint32_t>(p.Faces.size());
            result.Vertices.insert(result.Vertices.end(), p.Vertices.begin(), p.Vertices.end());
            for (LxMeshFace face : p.Faces)
            {
                for (uint32_t& i : face.Idx)
                    i += base;
                result.Faces.push_back(face);
            }
            base += static_cast<uint32_t>(p.Vertices.size());
            faceStart += static_cast<uint32_t>(p.Faces.size());
        }
        return true;
    }

    // A child link leading back to its own node, whether a scene reaches it or
    // not. Such a file is no tree, and the shared links of the loop would keep
    // its nodes alive after the model is gone.
    bool HasCycle(const LxGLTFModel& result)
    {
        struct Frame
        {
            const LxGLTFNode* node;
            size_t next;
        };
        enum : char { Unseen, OnPath, Done };
        std::vector<char> state(result.Nodes.size(), Unseen);
        std::vector<Frame> stack;
        for (size_t start = 0; start < result.Nodes.size(); ++start)
        {
            if (state[start] != Unseen)
                continue;
            state[start] = OnPath;
            stack.push_back({result.Nodes[start].get(), 0});
            while (!stack.empty())
            {
                Frame& top = stack.back();
                if (top.next < top.node->Children.size())
                {
                    const LxGLTFNode* child = top.node->Children[top.next++].get();
                    char& seen = state[static_cast<size_t>(child->NodeIndex)];
                    if (seen == OnPath)
                        return true;
                    if (seen == Unseen)
                    {
                        seen = OnPath;
                        stack.push_back({child, 0});
                    }
                }
                else
                {
                    state[static_cast<size_t>(top.node->NodeIndex)] = Done;
                    stack.pop_back();
                }
            }
        }
        return false;
    }

    // tinygltf hands every image it meets to this. The loader takes only the
    // images' names, but an image that cannot be decoded still fails the
    // file, as it always has; the platform's readers decode it, not stb.
    bool CheckImage(tinygltf::Image* image, const int index, std::string* err, std::string*, int, int,
                    const unsigned char* bytes, int size, void*)
    {
        using namespace DirectX;
        if (bytes && size > 0)
        {
            const size_t n = static_cast<size_t>(size);
            TexMetadata md{};
            ScratchImage decoded;
            if (SUCCEEDED(LoadFromWICMemory(bytes, n, WIC_FLAGS_NONE, &md, decoded))
                || SUCCEEDED(LoadFromTGAMemory(bytes, n, &md, decoded))
                || SUCCEEDED(LoadFromHDRMemory(bytes, n, &md, decoded)))
            {
                image->width = static_cast<int>(md.width);
                image->height = static_cast<int>(md.height);
                image->component = 4;
                image->bits = 8;
                image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
                return true;
            }
        }
        if (err)
            *err += "Unknown image format. Cannot decode image data for image[" + std::to_string(index) + "] name = \""
                + image->name + "\".\n";
        return false;
    }

    // Every file tinygltf opens (the model itself, its buffers and its
    // images) is read by ReadPlainFile. The library's own reader takes a
    // folder for a file, asks for as many bytes as its end offset (2^63-1 on
    // ext4) and throws, and it waits for ever on a pipe.
    //
    // A name is found when `access` says it can be read; one that is not
    // found is missing, and a missing image is only a warning. A found name
    // that cannot then be read whole as a regular file (it is none, it is over
    // the cap, its open or its read fails) is refused: the model fails, image
    // or not. An empty file is read but gives nothing: the model itself or a
    // buffer fails, an image is a warning.
    struct FileReads
    {
        bool refused = false;
    };

    // A plain cap, checked before anything is allocated: no model of ours
    // comes near it (they are a few hundred KB), and an image file this large
    // would not decode within the texture readers' 256 MiB of pixels either.
    constexpr off_t kMaxFileBytes = off_t(256) << 20;

    bool ReadPlainFile(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user)
    {
        auto refuse = [&](const char* why) {
            static_cast<FileReads*>(user)->refused = true;
            *err += why;
            return false;
        };
        // Non-blocking, so a pipe opens at once and is refused below.
        const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return refuse("cannot open");
        struct Closer
        {
            int fd;
            ~Closer() { close(fd); }
        } closer{fd};
        struct stat st;
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
            return refuse("not a regular file");
        if (st.st_size > kMaxFileBytes)
            return refuse("larger than a model's file may be");
        // Nothing to parse, and the binary reader would throw on it.
        if (st.st_size == 0)
        {
            *err += "the file is empty";
            return false;
        }

        out->resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        while (got < out->size())
        {
            const ssize_t n = read(fd, out->data() + got, out->size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        if (got != out->size())
        {
            out->clear();
            return refuse("read error");
        }
        return true;
    }

    tinygltf::FsCallbacks FileCallbacks(FileReads& reads)
    {
        tinygltf::FsCallbacks fs;
        // Asks without opening: opening a pipe would wait for a writer.
        fs.FileExists = [](const std::string& path, void*) { return access(path.c_str(), R_OK) == 0; };
        // No ~ or variables expanded: the name as the library joined it to the model's folder.
        fs.ExpandFilePath = [](const std::string& path, void*) { return path; };
        fs.ReadWholeFile = ReadPlainFile;
        fs.WriteWholeFile = nullptr;  // glTF is never written
        fs.user_data = &reads;
        return fs;
    }

    // Depth first from each root, parents before children, children in order.
    bool WalkWorld(LxGLTFModel& result, Check& check)
    {
        struct Frame
        {
            LxGLTFNode* node;
            size_t next;
        };
        std::vector<char> onPath(result.Nodes.size(), 0);
        std::vector<Frame> stack;
        size_t visits = 0;
        for (const auto& root : result.RootNodes)
        {
            root->WorldTransform = root->LocalTransform;
            onPath[static_cast<size_t>(root->NodeIndex)] = 1;
            stack.push_back({root.get(), 0});
            while (!stack.empty())
            {
                if (++visits > kMaxNodeVisits)
                    return check.Fail("node tree too large");
                Frame& top = stack.back();
                if (top.next < top.node->Children.size())
                {
                    LxGLTFNode* child = top.node->Children[top.next++].get();
                    if (onPath[static_cast<size_t>(child->NodeIndex)])
                        return check.Fail("node cycle");
                    child->WorldTransform = child->LocalTransform * top.node->WorldTransform;
                    onPath[static_cast<size_t>(child->NodeIndex)] = 1;
                    stack.push_back({child, 0});
                }
                else
                {
                    onPath[static_cast<size_t>(top.node->NodeIndex)] = 0;
                    stack.pop_back();
                }
            }
        }
        return true;
    }

    bool Convert(const tinygltf::Model& model, LxGLTFModel& result, Check& check)
    {
        if (model.scenes.empty())
            return check.Fail("no scene");

        // Materials; one default record when the file has none.
        result.Materials.resize(model.materials.size());
        for (size_t i = 0; i < model.materials.size(); ++i)
        {
            const tinygltf::Material& src = model.materials[i];
            const tinygltf::PbrMetallicRoughness& pbr = src.pbrMetallicRoughness;
            LxGLTFMaterial& dst = result.Materials[i];
            dst.Name = src.name;
            dst.AlphaMode = src.alphaMode;
            dst.AlphaCutoff = LxGLTFToFloat(src.alphaCutoff);
            dst.DoubleSided = src.doubleSided;
            if (!TextureFileName(model, pbr.baseColorTexture.index, dst.BaseColorTexture, check))
                return false;
            if (pbr.baseColorFactor.size() == 4)
                dst.BaseColor = DirectX::SimpleMath::Vector4(
                    LxGLTFToFloat(pbr.baseColorFactor[0]), LxGLTFToFloat(pbr.baseColorFactor[1]),
                    LxGLTFToFloat(pbr.baseColorFactor[2]), LxGLTFToFloat(pbr.baseColorFactor[3]));
            if (!TextureFileName(model, pbr.metallicRoughnessTexture.index, dst.MetallicRoughnessTexture, check))
                return false;
            dst.Metallic = LxGLTFToFloat(pbr.metallicFactor);
            dst.Roughness = LxGLTFToFloat(pbr.roughnessFactor);
            if (!TextureFileName(model, src.emissiveTexture.index, dst.EmissiveTexture, check))
                return false;
            if (src.emissiveFactor.size() == 3)
                dst.Emissive = Vector3(LxGLTFToFloat(src.emissiveFactor[0]), LxGLTFToFloat(src.emissiveFactor[1]),
                                       LxGLTFToFloat(src.emissiveFactor[2]));
            if (!TextureFileName(model, src.normalTexture.index, dst.NormalTexture, check))
                return false;
            if (!TextureFileName(model, src.occlusionTexture.index, dst.OcclusionTexture, check))
                return false;
        }
        if (result.Materials.empty())
            result.Materials.emplace_back();

        // All nodes exist before any is filled: a child may follow its parent.
        result.Nodes.resize(model.nodes.size());
        for (auto& node : result.Nodes)
            node = std::make_shared<LxGLTFNode>();
        for (size_t i = 0; i < model.nodes.size(); ++i)
        {
            const tinygltf::Node& src = model.nodes[i];
            LxGLTFNode& node = *result.Nodes[i];
            node.Name = src.name;
            node.NodeIndex = static_cast<int32_t>(i);
            for (int c : src.children)
            {
                if (!InRange(c, result.Nodes))
                    return check.Fail("child index out of range");
                node.Children.push_back(result.Nodes[static_cast<size_t>(c)]);
            }
            if (!LocalMatrix(src, node.LocalTransform, check))
                return false;
            if (src.mesh >= 0 && !InRange(src.mesh, model.meshes))
                return check.Fail("mesh index out of range");
            node.IsMesh = src.mesh >= 0;
        }

        if (HasCycle(result))
            return check.Fail("node cycle");

        // Roots from the first scene, whatever the file names as its default.
        for (int r : model.scenes[0].nodes)
        {
            if (!InRange(r, result.Nodes))
                return check.Fail("scene node index out of range");
            result.RootNodes.push_back(result.Nodes[static_cast<size_t>(r)]);
        }

        if (!WalkWorld(result, check))
            return false;

        // A mesh named by several nodes gives each of them the same lists.
        std::map<int, MeshData> meshes;
        for (size_t i = 0; i < model.nodes.size(); ++i)
        {
            const int m = model.nodes[i].mesh;
            if (m < 0)
                continue;
            auto found = meshes.find(m);
            if (found == meshes.end())
            {
                MeshData data;
                if (!ReadMesh(model, model.meshes[static_cast<size_t>(m)], result.Materials.size(), data, check))
                    return false;
                found = meshes.emplace(m, std::move(data)).first;
            }
            LxGLTFNode& node = *result.Nodes[i];
            node.Vertices = found->second.Vertices;
            node.Faces = found->second.Faces;
            node.Subsets = found->second.Subsets;
        }
        return true;
    }

    // Child links may form cycles in a bad file: cut them so the nodes are freed.
    void Discard(LxGLTFModel& result)
    {
        for (auto& node : result.Nodes)
            if (node)
                node->Children.clear();
    }

    // Prints what tinygltf and the checks found; false when the file does not load.
    bool Load(const std::string& path, LxGLTFModel& result)
    {
        const size_t dot = path.find_last_of('.');
        const std::string ext = dot == std::string::npos ? std::string() : path.substr(dot + 1);
        const bool binary = ext == "glb";

        std::cout << (binary ? "Reading binary glTF" : "Reading ASCII glTF") << std::endl;

        tinygltf::TinyGLTF loader;
        loader.SetImageLoader(CheckImage, nullptr);
        FileReads reads;
        loader.SetFsCallbacks(FileCallbacks(reads));
        tinygltf::Model model;
        std::string err, warn;
        const bool ok = binary ? loader.LoadBinaryFromFile(&model, &err, &warn, path, 1)
                               : loader.LoadASCIIFromFile(&model, &err, &warn, path, 1);
        if (!warn.empty())
            std::printf("Warn: %s\n", warn.c_str());
        if (!err.empty())
            std::printf("Err: %s\n", err.c_str());
        if (!ok || reads.refused)
            return false;

        Check check;
        if (!Convert(model, result, check))
        {
            std::printf("Err: %s\n", check.error.c_str());
            return false;
        }
        return true;
    }
}

std::shared_ptr<LxGLTFModel> LxLoadGLTFModel(const std::string& path)
{
    // Nothing thrown by tinygltf, its JSON parser or an allocation leaves:
    // the model fails like any other bad file and the game goes on without it.
    std::shared_ptr<LxGLTFModel> result;
    try
    {
        result = std::make_shared<LxGLTFModel>();
        if (Load(path, *result))
            return result;
    }
    catch (const std::exception& e)
    {
        std::printf("Err: %s\n", e.what());
    }
    catch (...)
    {
        std::printf("Err: unknown exception\n");
    }
    if (result)
        Discard(*result);
    std::printf("Failed to parse glTF\n");
    std::fflush(stdout);
    return nullptr;
}
