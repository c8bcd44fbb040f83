// glTF fuzz target: any bytes, as a .gltf or (with the binary magic) a .glb
// file, go through the loader and into a model without a device. A file
// either fails to load or gives nodes, meshes and materials whose indices
// all stay inside their lists.
#include "LxGLTF.h"
#include "LxModel.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
    using Bytes = std::vector<uint8_t>;
    using json = nlohmann::json;

    // The run's private temporary folder, set once by LLVMFuzzerInitialize; it stays empty if
    // mkdtemp fails, and then every input is skipped.
    std::string g_dir;

    // Aborts, which the fuzzer reports as a crash, when a loaded model breaks a bound: no
    // materials, a root that is not the entry of Nodes at its own NodeIndex, a face index past its
    // node's vertices, or a subset whose material or face range leaves its lists.
    void Check(const LxGLTFModel& m)
    {
        if (m.Materials.empty())
            std::abort();
        for (const auto& root : m.RootNodes)
            if (root->NodeIndex < 0 || size_t(root->NodeIndex) >= m.Nodes.size() || m.Nodes[size_t(root->NodeIndex)] != root)
                std::abort();
        for (const auto& node : m.Nodes)
        {
            for (const LxMeshFace& f : node->Faces)
                for (uint32_t i : f.Idx)
                    if (i >= node->Vertices.size())
                        std::abort();
            // FaceStart is widened to 64 bits before the count is added, so the sum is compared in
            // full rather than cut to the fields' width; start 4 with count 3, for example, passes
            // only when the node has at least 7 faces.
            for (const LxMeshSubset& s : node->Subsets)
                if (s.MaterialNo < 0 || size_t(s.MaterialNo) >= m.Materials.size()
                    || uint64_t(s.FaceStart) + s.FaceCount > node->Faces.size())
                    std::abort();
        }
    }

    // Padded base64 for the text seed's data URI: each three bytes become four characters, and a
    // short last group ends in '='; a single zero byte gives v = 0 and so "AA==".
    std::string Base64(const Bytes& in)
    {
        static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string out;
        for (size_t i = 0; i < in.size(); i += 3)
        {
            uint32_t v = uint32_t(in[i]) << 16;
            if (i + 1 < in.size())
                v |= uint32_t(in[i + 1]) << 8;
            if (i + 2 < in.size())
                v |= in[i + 2];
            out += abc[(v >> 18) & 63];
            out += abc[(v >> 12) & 63];
            out += i + 1 < in.size() ? abc[(v >> 6) & 63] : '=';
            out += i + 2 < in.size() ? abc[v & 63] : '=';
        }
        return out;
    }

    // Appends the raw bytes of values and pads with zeros to a multiple of four, which keeps each
    // view's byteOffset aligned: the six indices take 12 bytes and need none, while three uint16
    // values would take 6 and get 2 more. This padding is why bin ends at 212 bytes, the buffer's
    // byteLength below.
    template <class T>
    void Add(Bytes& bin, const std::vector<T>& values)
    {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(values.data());
        bin.insert(bin.end(), p, p + values.size() * sizeof(T));
        while (bin.size() % 4)
            bin.push_back(0);
    }

    // A model using most of what the loader reads: a node tree with every kind
    // of transform, two materials with textures, attributes of several types,
    // an interleaved view and primitives of different modes.
    void SeedModel(json& doc, Bytes& bin)
    {
        Add(bin, std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0});            // 0: positions, 48
        Add(bin, std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1});            // 48: normals
        Add(bin, std::vector<uint16_t>{0, 65535, 65535, 0, 32768, 32768, 1, 2});   // 96: uv, 16
        Add(bin, std::vector<uint8_t>{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 9});  // 112: colours
        Add(bin, std::vector<uint16_t>{0, 1, 2, 2, 1, 3});                         // 128: indices, 12
        Add(bin, std::vector<float>{0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1});  // 140: interleaved
        // Scene roots are nodes 0 and 3, both showing mesh 0, so one mesh is reached twice; node 2
        // has only a matrix, and texture 1, which material b uses as emissive, names no source.
        // Accessors 5 and 6 read the one strided view at offsets 0 and 12, and accessor 7 reuses
        // the index view for its first three entries.
        doc = json{
            {"asset", {{"version", "2.0"}}},
            {"scene", 0},
            {"scenes", {{{"nodes", {0, 3}}}}},
            {"nodes",
             {{{"name", "root"}, {"children", {1, 2}}, {"translation", {1, 2, 3}}, {"mesh", 0}},
              {{"rotation", {0, 0.7071068, 0, 0.7071068}}, {"scale", {2, 2, 2}}, {"mesh", 1}},
              {{"matrix", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1}}},
              {{"mesh", 0}}}},
            {"materials",
             {{{"name", "a"},
               {"pbrMetallicRoughness",
                {{"baseColorFactor", {1, 0.5, 0.5, 1}}, {"baseColorTexture", {{"index", 0}}}, {"metallicFactor", 0}}},
               {"emissiveFactor", {0.1, 0.2, 0.3}},
               {"normalTexture", {{"index", 1}}}},
              {{"name", "b"}, {"emissiveTexture", {{"index", 1}}}}}},
            {"textures", {{{"source", 0}}, json::object()}},
            {"images", {{{"uri", "base.png"}}}},
            {"buffers", {{{"byteLength", bin.size()}}}},
            {"bufferViews",
             {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 48}},
              {{"buffer", 0}, {"byteOffset", 48}, {"byteLength", 48}},
              {{"buffer", 0}, {"byteOffset", 96}, {"byteLength", 16}},
              {{"buffer", 0}, {"byteOffset", 112}, {"byteLength", 16}},
              {{"buffer", 0}, {"byteOffset", 128}, {"byteLength", 12}},
              {{"buffer", 0}, {"byteOffset", 140}, {"byteLength", 72}, {"byteStride", 24}}}},
            {"accessors",
             {{{"bufferView", 0}, {"componentType", 5126}, {"count", 4}, {"type", "VEC3"}},
              {{"bufferView", 1}, {"componentType", 5126}, {"count", 4}, {"type", "VEC3"}},
              {{"bufferView", 2}, {"componentType", 5123}, {"count", 4}, {"type", "VEC2"}, {"normalized", true}},
              {{"bufferView", 3}, {"componentType", 5121}, {"count", 4}, {"type", "VEC4"}, {"normalized", true}},
              {{"bufferView", 4}, {"componentType", 5123}, {"count", 6}, {"type", "SCALAR"}},
              {{"bufferView", 5}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}},
              {{"bufferView", 5}, {"byteOffset", 12}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}},
              {{"bufferView", 4}, {"componentType", 5123}, {"count", 3}, {"type", "SCALAR"}}}},
            {"meshes",
             {{{"primitives",
                {{{"attributes", {{"POSITION", 0}, {"NORMAL", 1}, {"TEXCOORD_0", 2}, {"COLOR_0", 3}}},
                  {"indices", 4},
                  {"material", 1}},
                 {{"attributes", {{"POSITION", 0}}}, {"indices", 4}, {"mode", 1}}}}},
              {{"primitives", {{{"attributes", {{"POSITION", 5}, {"NORMAL", 6}}}, {"indices", 7}, {"material", 0}}}}}}}};
    }

    // Packs the document and buffer as a binary glTF: a 12-byte header with magic, version 2 and
    // total length, then a JSON chunk and a binary chunk, each led by its length and type, every
    // word written low byte first. The JSON is padded with spaces to a multiple of four; the total
    // counts both 8-byte chunk headers, so with the 212-byte buffer it is 240 plus the padded
    // text.
    Bytes Glb(const json& doc, const Bytes& bin)
    {
        std::string text = doc.dump();
        while (text.size() % 4)
            text += ' ';
        Bytes out;
        auto put = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i)
                out.push_back(uint8_t(v >> (8 * i)));
        };
        put(0x46546C67);
        put(2);
        put(uint32_t(12 + 8 + text.size() + 8 + bin.size()));
        put(uint32_t(text.size()));
        put(0x4E4F534A);
        out.insert(out.end(), text.begin(), text.end());
        put(uint32_t(bin.size()));
        put(0x004E4942);
        out.insert(out.end(), bin.begin(), bin.end());
        return out;
    }

    // Two seeds of the same model: the binary one carries its buffer in the BIN chunk, while the
    // text copy gains a base64 data URI for buffer 0, since a .gltf has no chunk to hold it.
    std::vector<Bytes> Seeds()
    {
        json doc;
        Bytes bin;
        SeedModel(doc, bin);
        std::vector<Bytes> seeds;
        seeds.push_back(Glb(doc, bin));
        json text = doc;
        text["buffers"][0]["uri"] = "data:application/octet-stream;base64," + Base64(bin);
        const std::string s = text.dump();
        seeds.emplace_back(s.begin(), s.end());
        return seeds;
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Each run writes its input here; textures and buffers named by the
    // input are looked up beside it.
    std::string templ = (std::filesystem::temp_directory_path() / "lx_fuzz_gltf_XXXXXX").string();
    if (const char* made = mkdtemp(templ.data()))
        g_dir = made;
    // The loader's diagnostics would drown the fuzzer's own output.
    if (!std::freopen("/dev/null", "w", stdout))
        std::abort();

    // Each argument naming an existing empty folder, as libFuzzer's corpus folders are and its
    // flags are not, gets seed0 and seed1, so a fresh corpus starts from valid models while one
    // with inputs is left alone; the error_code forms keep a bad path from throwing.
    for (int i = 1; i < *argc; ++i)
    {
        const char* arg = (*argv)[i];
        std::error_code ec;
        if (arg[0] == '-' || !std::filesystem::is_directory(arg, ec) || !std::filesystem::is_empty(arg, ec))
            continue;
        int n = 0;
        for (const Bytes& seed : Seeds())
        {
            const std::string path = std::string(arg) + "/seed" + std::to_string(n++);
            if (FILE* f = std::fopen(path.c_str(), "wb"))
            {
                std::fwrite(seed.data(), 1, seed.size(), f);
                std::fclose(f);
            }
        }
    }
    // Removes the temporary folder, with any input still in it, when the process exits.
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(g_dir, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (g_dir.empty())
        return 0;
    // Only the first four bytes choose the extension: input starting with glTF is saved as .glb
    // and anything else as .gltf, so the text seed and most random bytes reach the text parser.
    const bool binary = size >= 4 && std::memcmp(data, "glTF", 4) == 0;
    const std::string path = g_dir + (binary ? "/input.glb" : "/input.gltf");
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    // The loader's own model is checked first, when it returns one; LxModel::Load is then given
    // the same path, so the file is removed only after both have run.
    if (std::shared_ptr<LxGLTFModel> model = LxLoadGLTFModel(path))
        Check(*model);
    // The whole road to a drawable model, without a device: no buffers or
    // textures are made, but every list and bound is.
    LxModel model;
    model.Load(path);
    std::remove(path.c_str());
    return 0;
}
