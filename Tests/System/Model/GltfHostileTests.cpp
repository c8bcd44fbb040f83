// glTF files made to hurt: node loops wherever they sit, images that
// tinygltf hands on for decoding, and names of things that are no files. Run
// under the sanitizer build, a loop that kept its nodes alive shows up as a
// leak.
#include "GltfFixtures.h"

#include "LxGLTF.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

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
// load, one that does not fails it, and a missing or empty image file is only
// a warning.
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
    dir.Write("empty.png", {});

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
        {"empty file", "empty.png", true},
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

// A model naming its own folder, a device, a pipe or a socket as an image or
// a buffer, a file larger than any model may use, or a model file that is a
// folder or empty, fails to load with the reason, throws nothing and does not
// wait. A folder read as a file would claim 2^63-1 bytes; an empty binary
// model was indexed at its first byte.
TEST(GltfHostile, NamesOfWhatIsNoPlainFileFailTheModel)
{
    TempDir dir;
    std::filesystem::create_symlink("/dev/zero", dir.Path("zero.png"));
    ASSERT_EQ(mkfifo(dir.Path("pipe.png").c_str(), 0600), 0);
    // Found by access(), but its open fails. Bound by a name relative to its
    // folder, as the temporary folder's path may be longer than a socket's.
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, "socket.png");
    const std::filesystem::path home = std::filesystem::current_path();
    std::filesystem::current_path(dir.Root());
    const int bound = bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    std::filesystem::current_path(home);
    ASSERT_EQ(bound, 0);
    dir.Write("huge.bin", {1});
    ASSERT_EQ(truncate(dir.Path("huge.bin").c_str(), (off_t(256) << 20) + 1), 0);  // sparse
    std::filesystem::create_directory(dir.Path("folder.gltf"));
    dir.Write("empty.gltf", {});
    dir.Write("empty.glb", {});

    // A reader that waits on the pipe is woken (its open fails) rather than
    // hanging the test.
    struct sigaction wake = {}, old = {};
    wake.sa_handler = [](int) {};
    sigaction(SIGALRM, &wake, &old);

    struct Case
    {
        const char* what;
        std::string image, buffer;
        const char* reason;
        std::string model = "";  // the model file itself, instead of one naming the image or buffer
    };
    const Case cases[] = {
        {"image is the model's folder", ".", "", "not a regular file"},
        {"image is the folder, percent-escaped", "%2E", "", "not a regular file"},
        {"buffer is the model's folder", "", ".", "not a regular file"},
        {"image is a device", "zero.png", "", "not a regular file"},
        {"buffer is a device", "", "zero.png", "not a regular file"},
        {"image is a pipe", "pipe.png", "", "not a regular file"},
        {"image is a socket", "socket.png", "", "cannot open"},
        {"buffer is too large", "", "huge.bin", "larger than a model's file may be"},
        {"the model is a folder", "", "", "not a regular file", "folder.gltf"},
        {"the model is an empty .gltf", "", "", ": the file is empty\n", "empty.gltf"},
        {"the model is an empty .glb", "", "", ": the file is empty\n", "empty.glb"},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        GltfFile f;
        f.Node();
        f.Root(0);
        if (!c.image.empty())
            f.Material({{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", f.Texture(c.image)}}}}}});
        if (!c.buffer.empty())
            f.doc["buffers"] = json::array({{{"uri", c.buffer}, {"byteLength", 16}}});
        const std::string path = c.model.empty() ? f.WriteGltf(dir, "m" + std::to_string(n++)) : dir.Path(c.model);
        std::string out;
        alarm(5);
        EXPECT_EQ(Load(path, &out), nullptr) << c.what << ": " << out;
        alarm(0);
        EXPECT_NE(out.find(c.reason), std::string::npos) << c.what << ": " << out;
        EXPECT_NE(out.find("Failed to parse glTF"), std::string::npos) << c.what << ": " << out;
    }
    sigaction(SIGALRM, &old, nullptr);
    close(sock);
}
