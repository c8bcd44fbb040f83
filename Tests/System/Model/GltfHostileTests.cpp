// glTF files made to hurt: node loops wherever they sit, and images that
// tinygltf hands on for decoding. Run under the sanitizer build, a loop that
// kept its nodes alive shows up as a leak.
#include "GltfFixtures.h"

#include "LxGLTF.h"

#include <gtest/gtest.h>

#include <string>

using namespace GltfFixtures;
using TexFixtures::TempDir;

namespace
{
    std::shared_ptr<LxGLTFModel> Load(const std::string& path, std::string* output = nullptr)
    {
        testing::internal::CaptureStdout();
        auto model = LxLoadGLTFModel(path);
        const std::string out = testing::internal::GetCapturedStdout();
        if (output)
            *output = out;
        return model;
    }

    std::string Base64(const TexFixtures::Bytes& in)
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
}

// A loop that the first scene never reaches used to load, and its nodes then
// held each other for ever.
TEST(GltfHostile, NodeLoopsOutsideTheSceneDoNotLoad)
{
    struct Case
    {
        const char* what;
        json nodes;
    };
    const Case cases[] = {
        {"node its own child", json::array({json::object(), {{"children", {1}}}})},
        {"two-node loop", json::array({json::object(), {{"children", {2}}}, {{"children", {1}}}})},
        {"loop below a node no scene names",
         json::array({json::object(), {{"children", {2}}}, {{"children", {3}}}, {{"children", {2}}}})},
    };
    TempDir dir;
    int n = 0;
    for (const Case& c : cases)
    {
        GltfFile f;
        f.doc["nodes"] = c.nodes;
        f.Root(0);
        for (bool glb : {false, true})
        {
            const std::string name = "loop" + std::to_string(n++);
            std::string out;
            EXPECT_EQ(Load(glb ? f.WriteGlb(dir, name) : f.WriteGltf(dir, name), &out), nullptr) << c.what;
            EXPECT_NE(out.find("Err: node cycle\n"), std::string::npos) << c.what << ": " << out;
        }
    }

    // A node shared by two parents is no loop and still loads.
    GltfFile shared;
    shared.doc["nodes"] = json::array({{{"children", {2}}}, {{"children", {2}}}, json::object()});
    shared.Root(0);
    shared.Root(1);
    auto model = Load(shared.WriteGltf(dir, "shared"));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->Nodes[0]->Children[0], model->Nodes[1]->Children[0]);
}

// Images go through the platform's readers: one that decodes lets the file
// load, one that does not fails it (as the earlier decoder did), and a
// missing image file is only a warning.
TEST(GltfHostile, ImagesAreCheckedByThePlatformReaders)
{
    TempDir dir;
    const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 255};
    const TexFixtures::Bytes png = TexFixtures::Png(2, 2, rgba);
    TexFixtures::Bytes broken = png;
    broken.resize(broken.size() - 20);
    dir.Write("good.png", png);
    dir.Write("broken.png", broken);
    dir.Write("image.tga", TexFixtures::Tga(2, 2, rgba));

    struct Case
    {
        const char* what;
        std::string uri;
        bool loads;
    };
    const Case cases[] = {
        {"png file", "good.png", true},
        {"tga file", "image.tga", true},
        {"embedded png", "data:image/png;base64," + Base64(png), true},
        {"missing file", "nowhere.png", true},
        {"truncated png file", "broken.png", false},
        {"embedded truncated png", "data:image/png;base64," + Base64(broken), false},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        GltfFile f;
        f.Node();
        f.Root(0);
        const int texture = f.Texture(c.uri);
        f.Material({{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", texture}}}}}});
        std::string out;
        auto model = Load(f.WriteGltf(dir, "img" + std::to_string(n++)), &out);
        EXPECT_EQ(model != nullptr, c.loads) << c.what << ": " << out;
    }
}
