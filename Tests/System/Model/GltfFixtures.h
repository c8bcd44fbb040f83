// Small glTF files assembled by the tests: a JSON document plus one binary
// buffer, written as .gltf with a .bin beside it, or as one .glb.
#pragma once

#include "Platform/TexIO/TexFixtures.h"

#include <nlohmann/json.hpp>

#include <cstring>
#include <string>
#include <vector>

namespace GltfFixtures
{
    using json = nlohmann::json;

    // glTF componentType codes as the standard defines them, passed to Accessor and Data; Indices
    // writes kUShort, while Vec3 and Vec2 write kFloat.
    constexpr int kByte = 5120, kUByte = 5121, kShort = 5122, kUShort = 5123, kUInt = 5125, kFloat = 5126;

    // Builds a glTF document in memory. Each helper appends one entry to a top-level array of doc
    // and returns its index, so returned ints can go straight into other entries; all binary data
    // collects in bin, which becomes buffer 0 only when WriteGltf or Glb adds "buffers".
    class GltfFile
    {
    public:
        json doc;
        // Bytes of the single buffer that every view names as buffer 0.
        std::vector<uint8_t> bin;

        // Starts with one empty scene and an empty node list, so Root and Node can append at once.
        GltfFile()
        {
            doc["asset"]["version"] = "2.0";
            doc["scenes"] = json::array({json{{"nodes", json::array()}}});
            doc["nodes"] = json::array();
        }

        // Raw bytes as a buffer view (4-byte aligned); stride 0 leaves it out.
        int View(const void* data, size_t bytes, size_t stride = 0)
        {
            // Zero padding makes every view start on a multiple of 4: after 6 bytes of uint16
            // indices the size becomes 8 before the next view.
            while (bin.size() % 4)
                bin.push_back(0);
            // The offset is read after padding and before the insert, so it is exactly where these
            // bytes land.
            json v{{"buffer", 0}, {"byteOffset", bin.size()}, {"byteLength", bytes}};
            if (stride)
                v["byteStride"] = stride;
            const uint8_t* p = static_cast<const uint8_t*>(data);
            bin.insert(bin.end(), p, p + bytes);
            doc["bufferViews"].push_back(v);
            return int(doc["bufferViews"].size()) - 1;
        }

        int Accessor(int view, int componentType, size_t count, const char* type, size_t byteOffset = 0,
                     bool normalized = false)
        {
            json a{{"bufferView", view}, {"componentType", componentType}, {"count", count}, {"type", type}};
            if (byteOffset)
                a["byteOffset"] = byteOffset;
            if (normalized)
                a["normalized"] = true;
            doc["accessors"].push_back(a);
            return int(doc["accessors"].size()) - 1;
        }

        // Tightly packed data and its accessor in one step.
        template <class T>
        int Data(const std::vector<T>& values, int componentType, const char* type, size_t components,
                 bool normalized = false)
        {
            // The count is values divided by components, so 9 floats as VEC3 give 3; any remainder
            // is dropped.
            const int v = View(values.data(), values.size() * sizeof(T));
            return Accessor(v, componentType, values.size() / components, type, 0, normalized);
        }
        int Vec3(const std::vector<float>& v) { return Data(v, kFloat, "VEC3", 3); }
        int Vec2(const std::vector<float>& v) { return Data(v, kFloat, "VEC2", 2); }
        int Indices(const std::vector<uint16_t>& v) { return Data(v, kUShort, "SCALAR", 1); }

        // A triangle primitive from positions and indices; extra attributes merged in.
        json Triangles(const std::vector<float>& positions, const std::vector<uint16_t>& indices, int material = -1)
        {
            // Each call adds a fresh view and accessor for both lists, so two primitives never
            // share data.
            json p{{"attributes", {{"POSITION", Vec3(positions)}}}, {"indices", Indices(indices)}};
            if (material >= 0)
                p["material"] = material;
            return p;
        }

        int Mesh(const json& primitives)
        {
            doc["meshes"].push_back(json{{"primitives", primitives}});
            return int(doc["meshes"].size()) - 1;
        }

        int Node(json node = json::object())
        {
            doc["nodes"].push_back(node);
            return int(doc["nodes"].size()) - 1;
        }

        // Scene 0 is the only scene filled here, and the index is not checked, so callers can name
        // nodes that do not exist.
        void Root(int node) { doc["scenes"][0]["nodes"].push_back(node); }

        // A mesh node that is also a root of the scene.
        int MeshRoot(const json& primitives)
        {
            const int n = Node(json{{"mesh", Mesh(primitives)}});
            Root(n);
            return n;
        }

        int Material(json material)
        {
            doc["materials"].push_back(material);
            return int(doc["materials"].size()) - 1;
        }

        int Texture(const std::string& uri)
        {
            doc["images"].push_back(json{{"uri", uri}});
            doc["textures"].push_back(json{{"source", int(doc["images"].size()) - 1}});
            return int(doc["textures"].size()) - 1;
        }

        // Writes name.gltf and, when there is binary data, name.bin beside it.
        std::string WriteGltf(const TexFixtures::TempDir& dir, const std::string& name) const
        {
            // A copy is written, so doc stays free of "buffers" and the same file can be written
            // as both .gltf and .glb.
            json d = doc;
            if (!bin.empty())
            {
                dir.Write(name + ".bin", bin);
                // Relative to the .gltf file's own folder.
                const std::string base = name.substr(name.find_last_of('/') + 1);
                d["buffers"] = json::array({json{{"uri", base + ".bin"}, {"byteLength", bin.size()}}});
            }
            const std::string text = d.dump();
            return dir.Write(name + ".gltf", TexFixtures::Bytes(text.begin(), text.end()));
        }

        // Header of 12 bytes, a JSON chunk space-padded to 4 bytes, then a zero-padded BIN chunk
        // only when there is data.
        std::vector<uint8_t> Glb() const
        {
            json d = doc;
            std::vector<uint8_t> chunk = bin;
            while (chunk.size() % 4)
                chunk.push_back(0);
            if (!bin.empty())
                d["buffers"] = json::array({json{{"byteLength", bin.size()}}});
            std::string text = d.dump();
            while (text.size() % 4)
                text += ' ';
            std::vector<uint8_t> out;
            auto u32 = [&](uint32_t v) { TexFixtures::Put32(out, v); };
            // 100 bytes of text and 42 of data padded to 44 give 12 + 8 + 100 + 8 + 44 = 172.
            const uint32_t total = 12 + 8 + uint32_t(text.size()) + (chunk.empty() ? 0 : 8 + uint32_t(chunk.size()));
            u32(0x46546C67);  // "glTF"
            u32(2);
            u32(total);
            // Chunk lengths are the padded sizes, so each chunk ends on a 4-byte boundary.
            u32(uint32_t(text.size()));
            u32(0x4E4F534A);  // "JSON"
            out.insert(out.end(), text.begin(), text.end());
            if (!chunk.empty())
            {
                u32(uint32_t(chunk.size()));
                u32(0x004E4942);  // "BIN\0"
                out.insert(out.end(), chunk.begin(), chunk.end());
            }
            return out;
        }

        std::string WriteGlb(const TexFixtures::TempDir& dir, const std::string& name) const
        {
            return dir.Write(name + ".glb", Glb());
        }
    };
}
