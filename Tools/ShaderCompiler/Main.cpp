// lx_shaderc: compiles one HLSL program (vs_5_0 or ps_5_0, entry main) into the
// shader container the Direct3D layer takes, written as a C++ header with one
// byte array. glslang's HLSL front end gives SPIR-V, SPIRV-Cross gives GLSL 4.50
// for a separable program and the reflection; the vertex inputs' semantics come
// straight from the SPIR-V.
//
// lx_shaderc --glslang <exe> --spirv-cross <exe> --stage vs_5_0|ps_5_0
//            --input <file.hlsl> --output <header.h> --symbol <name>
//            [--include <dir>]... [--depfile <file.d>]
#include "ShaderContainer.h"

#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Options {
    std::string glslang, spirvCross, stage, input, output, symbol, depfile;
    std::vector<std::string> includes;
    std::vector<std::string> defines;  // NAME or NAME=VALUE, for variants of one source
};

[[noreturn]] void Fail(const std::string& message)
{
    std::cerr << message << '\n';
    std::exit(1);
}

std::string Quote(const std::string& s)
{
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

// Runs a command, returning its exit code and everything it printed.
int Run(const std::string& command, std::string& output)
{
    output.clear();
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return -1;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0)
        output.append(buf.data(), n);
    int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        Fail("lx_shaderc: cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// ---- SPIR-V: the vertex inputs' locations and semantics ----

struct SpirvInputs {
    std::map<uint32_t, uint32_t> location;
    std::map<uint32_t, std::string> semantic;
    std::map<uint32_t, bool> builtin;
    std::vector<uint32_t> inputVariables;
};

std::string SpirvString(const std::vector<uint32_t>& words, size_t first, size_t end)
{
    std::string s;
    for (size_t i = first; i < end; ++i)
        for (int b = 0; b < 4; ++b) {
            char c = static_cast<char>((words[i] >> (8 * b)) & 0xff);
            if (c == 0)
                return s;
            s += c;
        }
    return s;
}

SpirvInputs ParseSpirv(const std::string& bytes)
{
    if (bytes.size() < 20 || bytes.size() % 4 != 0)
        Fail("lx_shaderc: glslang wrote no valid SPIR-V");
    std::vector<uint32_t> words(bytes.size() / 4);
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = uint32_t(uint8_t(bytes[4 * i])) | uint32_t(uint8_t(bytes[4 * i + 1])) << 8 |
                   uint32_t(uint8_t(bytes[4 * i + 2])) << 16 | uint32_t(uint8_t(bytes[4 * i + 3])) << 24;
    if (words[0] != 0x07230203)
        Fail("lx_shaderc: glslang wrote no valid SPIR-V");
    constexpr uint32_t OpVariable = 59, OpDecorate = 71, OpDecorateString = 5632;
    constexpr uint32_t DecBuiltIn = 11, DecLocation = 30, DecUserSemantic = 5635;
    constexpr uint32_t StorageInput = 1;
    SpirvInputs out;
    for (size_t i = 5; i < words.size();) {
        const uint32_t count = words[i] >> 16, op = words[i] & 0xffff;
        if (count == 0 || i + count > words.size())
            Fail("lx_shaderc: malformed SPIR-V");
        if (op == OpDecorate && count >= 3) {
            if (words[i + 2] == DecLocation && count >= 4)
                out.location[words[i + 1]] = words[i + 3];
            else if (words[i + 2] == DecBuiltIn)
                out.builtin[words[i + 1]] = true;
        } else if (op == OpDecorateString && count >= 4 && words[i + 2] == DecUserSemantic) {
            out.semantic[words[i + 1]] = SpirvString(words, i + 3, i + count);
        } else if (op == OpVariable && count >= 4 && words[i + 3] == StorageInput) {
            out.inputVariables.push_back(words[i + 2]);
        }
        i += count;
    }
    return out;
}

// ---- HLSL constant-buffer packing, to check the offsets glslang chose ----

struct Layout {
    uint32_t size;
    bool startsRegister;  // arrays, structs and matrices begin on a 16-byte boundary
};

uint32_t RoundUp16(uint32_t v) { return (v + 15) & ~15u; }

Layout TypeLayout(const nlohmann::json& types, const nlohmann::json& member, const std::string& where);

uint32_t StructSize(const nlohmann::json& types, const std::string& typeId, const std::string& where);

Layout BaseLayout(const nlohmann::json& types, const nlohmann::json& member, const std::string& where)
{
    const std::string type = member.at("type").get<std::string>();
    if (type == "float" || type == "int" || type == "uint" || type == "bool")
        return {4, false};
    if (type.size() == 4 && (type.rfind("vec", 0) == 0 || type.rfind("ivec", 0) == 0 || type.rfind("uvec", 0) == 0 ||
                             type.rfind("bvec", 0) == 0))
        return {4u * static_cast<uint32_t>(type.back() - '0'), false};
    if (type.size() == 5 && (type.rfind("ivec", 0) == 0 || type.rfind("uvec", 0) == 0 || type.rfind("bvec", 0) == 0))
        return {4u * static_cast<uint32_t>(type.back() - '0'), false};
    if (type.rfind("mat", 0) == 0) {
        uint32_t cols = static_cast<uint32_t>(type[3] - '0');
        uint32_t rows = type.size() >= 6 && type[4] == 'x' ? static_cast<uint32_t>(type[5] - '0') : cols;
        const bool rowMajor = member.value("row_major", false);
        return {rowMajor ? (rows - 1) * 16 + cols * 4 : (cols - 1) * 16 + rows * 4, true};
    }
    if (types.contains(type))
        return {StructSize(types, type, where), true};
    Fail("lx_shaderc: " + where + ": cannot lay out a member of type " + type);
}

Layout TypeLayout(const nlohmann::json& types, const nlohmann::json& member, const std::string& where)
{
    Layout base = BaseLayout(types, member, where);
    if (member.contains("array")) {
        uint32_t count = 1;
        for (const auto& n : member["array"])
            count *= n.get<uint32_t>();
        if (count == 0)
            count = 1;
        return {RoundUp16(base.size) * (count - 1) + base.size, true};
    }
    return base;
}

// Checks every member of a struct against HLSL packing; gives the struct's packed size.
uint32_t StructSize(const nlohmann::json& types, const std::string& typeId, const std::string& where)
{
    const nlohmann::json& t = types.at(typeId);
    const std::string name = where + t.value("name", typeId);
    uint32_t offset = 0;
    for (const auto& m : t.at("members")) {
        const std::string memberName = name + "." + m.value("name", std::string("?"));
        Layout l = TypeLayout(types, m, memberName);
        uint32_t expected = offset;
        if (l.startsRegister || (expected % 16) + l.size > 16)
            expected = RoundUp16(expected);
        const uint32_t actual = m.at("offset").get<uint32_t>();
        if (actual != expected)
            Fail("lx_shaderc: " + memberName + " lies at byte " + std::to_string(actual) +
                 " in the generated code but at byte " + std::to_string(expected) +
                 " under HLSL packing; reorder or pad the cbuffer so that both agree");
        offset = expected + l.size;
    }
    return offset;
}

void ParseSemantic(const std::string& semantic, std::string& name, uint32_t& index)
{
    size_t digits = semantic.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(semantic[digits - 1])))
        --digits;
    name = semantic.substr(0, digits);
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    index = digits < semantic.size() ? static_cast<uint32_t>(std::stoul(semantic.substr(digits))) : 0;
}

Options ParseArgs(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc)
                Fail("lx_shaderc: " + a + " needs a value");
            return argv[++i];
        };
        if (a == "--glslang")
            o.glslang = next();
        else if (a == "--spirv-cross")
            o.spirvCross = next();
        else if (a == "--stage")
            o.stage = next();
        else if (a == "--input")
            o.input = next();
        else if (a == "--output")
            o.output = next();
        else if (a == "--symbol")
            o.symbol = next();
        else if (a == "--include")
            o.includes.push_back(next());
        else if (a == "--define")
            o.defines.push_back(next());
        else if (a == "--depfile")
            o.depfile = next();
        else
            Fail("lx_shaderc: unknown argument " + a);
    }
    if (o.glslang.empty() || o.spirvCross.empty() || o.input.empty() || o.output.empty() || o.symbol.empty())
        Fail("lx_shaderc: --glslang, --spirv-cross, --input, --output and --symbol are required");
    if (o.stage != "vs_5_0" && o.stage != "ps_5_0")
        Fail("lx_shaderc: --stage must be vs_5_0 or ps_5_0");
    return o;
}

// The instance name SPIRV-Cross gave a uniform block ("} _133;" after
// "uniform cbObject"); empty when there is none.
std::string BlockInstance(const std::string& glsl, const std::string& block)
{
    const size_t at = glsl.find("uniform " + block + "\n");
    if (at == std::string::npos)
        return {};
    const size_t close = glsl.find("\n}", at);
    if (close == std::string::npos)
        return {};
    size_t p = close + 2;
    while (p < glsl.size() && glsl[p] == ' ')
        ++p;
    std::string name;
    while (p < glsl.size() && (std::isalnum(static_cast<unsigned char>(glsl[p])) || glsl[p] == '_'))
        name += glsl[p++];
    return p < glsl.size() && glsl[p] == ';' ? name : std::string();
}

// Whether the GLSL reads "instance.member" anywhere.
bool NamesMember(const std::string& glsl, const std::string& instance, const std::string& member)
{
    const std::string needle = instance + "." + member;
    for (size_t at = glsl.find(needle); at != std::string::npos; at = glsl.find(needle, at + 1)) {
        const size_t end = at + needle.size();
        const bool startsWord = at == 0 || !(std::isalnum(static_cast<unsigned char>(glsl[at - 1])) || glsl[at - 1] == '_');
        const bool endsWord = end >= glsl.size() || !(std::isalnum(static_cast<unsigned char>(glsl[end])) || glsl[end] == '_');
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    const Options o = ParseArgs(argc, argv);
    const bool pixel = o.stage == "ps_5_0";
    const std::string spv = o.output + ".spv";
    const std::string rawDeps = o.output + ".glslang.d";

    // HLSL → SPIR-V. Pixel-stage constant buffers move up so that both stages
    // keep their own b0..b13 (the device binds them the same way).
    std::string cmd = Quote(o.glslang) + " -D -V -e main --hlsl-offsets --hlsl-dx-position-w -fhlsl_functionality1 -S " +
                      (pixel ? "frag" : "vert");
    if (pixel)
        cmd += " --shift-UBO-binding frag " + std::to_string(lxshader::kPixelBlockBase);
    for (const auto& dir : o.includes)
        cmd += " -I" + Quote(dir);
    for (const auto& define : o.defines)
        cmd += " -D" + Quote(define);
    if (!o.depfile.empty())
        cmd += " --depfile " + Quote(rawDeps);
    cmd += " -o " + Quote(spv) + " " + Quote(o.input);
    std::string out;
    if (Run(cmd, out) != 0) {
        std::cerr << out;
        Fail("lx_shaderc: " + o.input + " (" + o.stage + ") did not compile");
    }

    // The reflection first: a cbuffer that GLSL would lay out differently from
    // HLSL is reported as such.
    std::string reflectText;
    if (Run(Quote(o.spirvCross) + " " + Quote(spv) + " --reflect", reflectText) != 0) {
        std::cerr << reflectText;
        Fail("lx_shaderc: SPIRV-Cross could not reflect " + o.input);
    }
    nlohmann::json reflect = nlohmann::json::parse(reflectText, nullptr, false);
    if (reflect.is_discarded())
        Fail("lx_shaderc: unreadable reflection of " + o.input);
    const nlohmann::json types = reflect.value("types", nlohmann::json::object());

    lxshader::Container c;
    c.stage = pixel ? lxshader::Stage::Pixel : lxshader::Stage::Vertex;

    // Constant buffers: registers and sizes, each checked against HLSL packing.
    for (const auto& ubo : reflect.value("ubos", nlohmann::json::array())) {
        lxshader::Block b;
        b.name = ubo.at("name").get<std::string>();
        const uint32_t binding = ubo.at("binding").get<uint32_t>();
        b.slot = pixel ? binding - lxshader::kPixelBlockBase : binding;
        b.size = ubo.at("block_size").get<uint32_t>();
        if (b.slot >= 14)
            Fail("lx_shaderc: " + o.input + ": cbuffer " + b.name + " is outside registers b0..b13");
        StructSize(types, ubo.at("type").get<std::string>(), o.input + ": ");
        c.blocks.push_back(b);
    }

    // SPIR-V → GLSL 4.50 for a separable program.
    std::string glsl;
    if (Run(Quote(o.spirvCross) + " " + Quote(spv) + " --version 450 --no-es --separate-shader-objects", glsl) != 0) {
        std::cerr << glsl;
        Fail("lx_shaderc: SPIRV-Cross could not translate " + o.input);
    }
    c.glsl = glsl;

    // The bytes of each block the program reads: a member counts when the
    // GLSL names it through the block's instance. The device uses this to see
    // that a pixel program's inputs did not change when only other bytes of a
    // shared block did.
    for (const auto& ubo : reflect.value("ubos", nlohmann::json::array())) {
        const std::string name = ubo.at("name").get<std::string>();
        lxshader::Block* block = nullptr;
        for (lxshader::Block& b : c.blocks)
            if (b.name == name)
                block = &b;
        const nlohmann::json& members = types.at(ubo.at("type").get<std::string>()).at("members");
        std::string instance = BlockInstance(glsl, name);
        for (size_t i = 0; i < members.size(); ++i) {
            const uint32_t begin = members[i].at("offset").get<uint32_t>();
            const uint32_t end = i + 1 < members.size() ? members[i + 1].at("offset").get<uint32_t>() : block->size;
            // Without an instance name nothing can be told apart: all of it counts.
            if (!instance.empty() && !NamesMember(glsl, instance, members[i].at("name").get<std::string>()))
                continue;
            if (!block->ranges.empty() && block->ranges.back().offset + block->ranges.back().size == begin)
                block->ranges.back().size += end - begin;
            else
                block->ranges.push_back({begin, end - begin});
        }
        block->rangesKnown = true;
    }

    // Texture/sampler pairs as SPIRV-Cross combined them.
    std::vector<std::pair<std::string, uint32_t>> images, samplers;
    for (const auto& img : reflect.value("separate_images", nlohmann::json::array()))
        images.emplace_back(img.at("name").get<std::string>(), img.at("binding").get<uint32_t>());
    for (const auto& smp : reflect.value("separate_samplers", nlohmann::json::array()))
        samplers.emplace_back(smp.at("name").get<std::string>(), smp.at("binding").get<uint32_t>());
    samplers.emplace_back("SPIRV_Cross_DummySampler", 0);  // texel fetches without a sampler
    std::istringstream lines(glsl);
    for (std::string line; std::getline(lines, line);) {
        const std::string prefix = "uniform ";
        if (line.rfind(prefix, 0) != 0)
            continue;
        std::istringstream words(line.substr(prefix.size()));
        std::string type, name;
        words >> type >> name;
        if (!name.empty() && name.back() == ';')
            name.pop_back();
        const std::string combined = "SPIRV_Cross_Combined";
        if (name.rfind(combined, 0) != 0)
            Fail("lx_shaderc: " + o.input + ": unexpected uniform " + name);
        lxshader::Sampler s;
        if (type == "sampler2D")
            s.type = lxshader::SamplerType::Tex2D;
        else if (type == "sampler2DArray")
            s.type = lxshader::SamplerType::Tex2DArray;
        else if (type == "samplerCube")
            s.type = lxshader::SamplerType::Cube;
        else
            Fail("lx_shaderc: " + o.input + ": texture type " + type + " is not supported");
        bool found = false;
        for (const auto& [img, t] : images)
            for (const auto& [smp, sl] : samplers)
                if (!found && combined + img + smp == name) {
                    s.textureSlot = t;
                    s.samplerSlot = sl;
                    found = true;
                }
        if (!found)
            Fail("lx_shaderc: " + o.input + ": cannot tell the texture and sampler of " + name);
        if (s.textureSlot >= 128 || s.samplerSlot >= 16)
            Fail("lx_shaderc: " + o.input + ": texture or sampler register out of range in " + name);
        s.glslName = name;
        c.samplers.push_back(s);
    }
    if (c.samplers.size() > 16)
        Fail("lx_shaderc: " + o.input + ": more than 16 texture/sampler pairs");

    // Vertex inputs by semantic.
    if (!pixel) {
        SpirvInputs in = ParseSpirv(ReadFile(spv));
        for (uint32_t id : in.inputVariables) {
            if (in.builtin.count(id))
                continue;
            if (!in.location.count(id) || !in.semantic.count(id))
                Fail("lx_shaderc: " + o.input + ": a vertex input has no location or semantic");
            lxshader::Input input;
            input.location = in.location[id];
            ParseSemantic(in.semantic[id], input.semanticName, input.semanticIndex);
            if (input.location >= 16)
                Fail("lx_shaderc: " + o.input + ": more than 16 vertex inputs");
            c.inputs.push_back(input);
        }
    }

    const std::vector<uint8_t> bytes = lxshader::Write(c);
    std::ostringstream h;
    h << "// Generated by lx_shaderc from " << o.input << " (" << o.stage << "); do not edit.\n";
    h << "#pragma once\n\n";
    h << "const unsigned char " << o.symbol << "[" << bytes.size() << "] = {";
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i % 20 == 0)
            h << "\n   ";
        h << ' ' << static_cast<unsigned>(bytes[i]) << ',';
    }
    h << "\n};\n";
    std::ofstream header(o.output, std::ios::binary);
    header << h.str();
    if (!header)
        Fail("lx_shaderc: cannot write " + o.output);

    if (!o.depfile.empty()) {
        // glslang names the SPIR-V file as the target; the build knows the header.
        std::string deps = ReadFile(rawDeps);
        const size_t colon = deps.find(": ");
        std::ofstream d(o.depfile, std::ios::binary);
        d << o.output << (colon == std::string::npos ? std::string(": ") + o.input + "\n" : deps.substr(colon));
    }
    std::remove(spv.c_str());
    std::remove(rawDeps.c_str());
    return 0;
}
