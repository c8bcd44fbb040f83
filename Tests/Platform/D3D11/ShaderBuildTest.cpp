// The shader build step: what the embedded containers carry, and that a bad
// shader stops the build with a message.
#include "D3D11TestSupport.h"
#include "Support/RunProgram.h"

#include <D3D11/ShaderContainer.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// EXPECT rather than ASSERT, so a failed Read is reported but the container is still returned, and
// the caller's ASSERT on a count then stops the test.
lxshader::Container Parse(const unsigned char* bytes, size_t size)
{
    lxshader::Container c;
    EXPECT_TRUE(lxshader::Read(bytes, size, c));
    return c;
}

// The 64-byte block at slot 0 is the size of the sixteen-float buffer the swap chain test binds to
// this same vertex shader at constant slot 0.
TEST(ShaderBuild, VertexInputsCarryTheirSemantics)
{
    lxshader::Container c = Parse(g_Color_VS, sizeof g_Color_VS);
    EXPECT_EQ(c.stage, lxshader::Stage::Vertex);
    ASSERT_EQ(c.inputs.size(), 2u);
    EXPECT_EQ(c.inputs[0].semanticName, "POSITION");
    EXPECT_EQ(c.inputs[0].semanticIndex, 0u);
    EXPECT_EQ(c.inputs[1].semanticName, "COLOR");
    EXPECT_NE(c.inputs[0].location, c.inputs[1].location);
    ASSERT_EQ(c.blocks.size(), 1u);
    EXPECT_EQ(c.blocks[0].name, "cbTransform");
    EXPECT_EQ(c.blocks[0].slot, 0u);
    EXPECT_EQ(c.blocks[0].size, 64u);

    lxshader::Container t = Parse(g_Textured_VS, sizeof g_Textured_VS);
    ASSERT_EQ(t.inputs.size(), 2u);
    EXPECT_EQ(t.inputs[1].semanticName, "TEXCOORD");  // written TEXCOORD0
    EXPECT_EQ(t.inputs[1].semanticIndex, 0u);
}

TEST(ShaderBuild, PixelStageRegistersAndTexturePairs)
{
    // The packed pixel shader's single block sits at register slot 3 with 144 bytes, and a pixel
    // stage records no vertex inputs.
    lxshader::Container c = Parse(g_Packed_PS, sizeof g_Packed_PS);
    EXPECT_EQ(c.stage, lxshader::Stage::Pixel);
    ASSERT_EQ(c.blocks.size(), 1u);
    EXPECT_EQ(c.blocks[0].slot, 3u);
    EXPECT_EQ(c.blocks[0].size, 144u);
    EXPECT_TRUE(c.inputs.empty());

    lxshader::Container t = Parse(g_Textured_PS, sizeof g_Textured_PS);
    ASSERT_EQ(t.samplers.size(), 1u);
    EXPECT_EQ(t.samplers[0].textureSlot, 0u);
    EXPECT_EQ(t.samplers[0].samplerSlot, 0u);
    EXPECT_EQ(t.samplers[0].type, lxshader::SamplerType::Tex2D);
    // The embedded GLSL text is checked only for its version line.
    EXPECT_NE(t.glsl.find("#version 450"), std::string::npos);
}

TEST(ShaderBuild, EachBlockRecordsTheBytesTheProgramReads)
{
    // The packed program reads every member but g_a (0..11) and g_c (16..23).
    lxshader::Container p = Parse(g_Packed_PS, sizeof g_Packed_PS);
    // With g_a and g_c unread, the read ranges are 12..15 (4 bytes) and 24..143 (120 bytes), and
    // 24 + 120 reaches the block's 144-byte end.
    ASSERT_EQ(p.blocks.size(), 1u);
    ASSERT_TRUE(p.blocks[0].rangesKnown);
    ASSERT_EQ(p.blocks[0].ranges.size(), 2u);
    EXPECT_EQ(p.blocks[0].ranges[0].offset, 12u);
    EXPECT_EQ(p.blocks[0].ranges[0].size, 4u);
    EXPECT_EQ(p.blocks[0].ranges[1].offset, 24u);
    EXPECT_EQ(p.blocks[0].ranges[1].size, 120u);

    // Every byte of the vertex block is read, so its one range covers 0..63.
    lxshader::Container v = Parse(g_Color_VS, sizeof g_Color_VS);
    ASSERT_EQ(v.blocks[0].ranges.size(), 1u);
    EXPECT_EQ(v.blocks[0].ranges[0].offset, 0u);
    EXPECT_EQ(v.blocks[0].ranges[0].size, 64u);

    // A range reaching past its block is malformed.
    lxshader::Container bad = p;
    // 140 + 8 = 148 passes the 144-byte block; Write serialises it as given, and only Read has to
    // reject it.
    bad.blocks[0].ranges.push_back({140, 8});
    const std::vector<uint8_t> bytes = lxshader::Write(bad);
    lxshader::Container out;
    EXPECT_FALSE(lxshader::Read(bytes.data(), bytes.size(), out));
}

TEST(ShaderBuild, TruncatedOrDamagedContainersAreRefused)
{
    lxshader::Container c;
    // Every prefix shorter than the whole container, in steps of 7 from the empty one, must be
    // refused; the streamed n names the failing length.
    for (size_t n = 0; n < sizeof g_Color_VS; n += 7)
        EXPECT_FALSE(lxshader::Read(g_Color_VS, n, c)) << n;
    std::vector<uint8_t> bytes(g_Color_VS, g_Color_VS + sizeof g_Color_VS);
    bytes[12] = 0xff;  // input count far beyond the data
    bytes[13] = 0xff;
    EXPECT_FALSE(lxshader::Read(bytes.data(), bytes.size(), c));
    // A null pointer with a nonzero size must be refused.
    EXPECT_FALSE(lxshader::Read(nullptr, 100, c));
}

// status stays -1 unless RunProgram returns a code; output receives the tool's captured text.
struct ToolRun {
    int status;
    std::string output;
};

class ShaderTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test process gets its own scratch directory, named by its process id, and TearDown
        // deletes it.
        dir = std::filesystem::temp_directory_path() / ("lx_shaderc_test_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    ToolRun Compile(const std::string& source, const char* stage)
    {
        const std::filesystem::path in = dir / "Shader.hlsl";
        // The temporary stream is closed at the end of this statement, so the source is complete
        // on disk before the tool starts.
        std::ofstream(in) << source;
        ToolRun run{-1, {}};
        // The tool paths come from build macros; Shader.h in the scratch directory is the output,
        // and g_Shader names the array inside it.
        run.status = lxtest::RunProgram({LX_SHADERC, "--glslang", LX_GLSLANG, "--spirv-cross", LX_SPIRV_CROSS, "--stage", stage,
                                         "--input", in.string(), "--output", (dir / "Shader.h").string(), "--symbol", "g_Shader"},
                                        &run.output);
        return run;
    }

    std::filesystem::path dir;
};

TEST_F(ShaderTool, CompilesAndWritesTheArray)
{
    ToolRun r = Compile("float4 main(float4 p : POSITION) : SV_Position { return p; }", "vs_5_0");
    EXPECT_EQ(r.status, 0) << r.output;
    std::ifstream h(dir / "Shader.h");
    std::string text((std::istreambuf_iterator<char>(h)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("const unsigned char g_Shader["), std::string::npos);
}

TEST_F(ShaderTool, ACompileErrorFailsWithTheCompilersMessage)
{
    ToolRun r = Compile("float4 main(float4 p : POSITION) : SV_Position { return q; }", "vs_5_0");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("'q'"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("did not compile"), std::string::npos) << r.output;
    // A failed compile leaves no header behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "Shader.h"));
}

TEST_F(ShaderTool, ALayoutThatWouldDifferFromHlslPackingIsRefused)
{
    // HLSL puts g after the last array element (byte 20); GL code would not.
    ToolRun r = Compile("cbuffer cb : register(b1) { float c[2]; float g; };\n"
                        "float4 main() : SV_Target0 { return float4(c[1], g, 0, 1); }",
                        "ps_5_0");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("HLSL packing"), std::string::npos) << r.output;
}

TEST_F(ShaderTool, RegistersBeyondTheDirect3DRangeAreRefused)
{
    // b14 is one past the fourteen constant-buffer slots b0..b13.
    ToolRun r = Compile("cbuffer cb : register(b14) { float4 v; };\n"
                        "float4 main() : SV_Target0 { return v; }",
                        "ps_5_0");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("b0..b13"), std::string::npos) << r.output;
}

} // namespace
