/*
 * Turns a Container into the little-endian byte stream laid out in ShaderContainer.h, and parses
 * such a stream back. Write appends every field in a fixed order through PutU32 and PutStr. Read
 * walks the same order with a Reader cursor whose ok flag, once false, stays false, so later reads
 * yield zeros and every record loop stops. Each record count is bounded by the bytes left before
 * its loop runs. Read builds a local Container and moves it into out only when the whole input
 * parsed with nothing left over, so a failed call leaves out unchanged.
 */
#include "ShaderContainer.h"

#include <cstring>

namespace lxshader {

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    // Least significant byte first, whatever the host byte order: 0x01020304 is written as 04 03
    // 02 01.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutStr(std::vector<uint8_t>& out, const std::string& s)
{
    // The length prefix is the only terminator; no NUL byte follows the characters.
    PutU32(out, static_cast<uint32_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

// p and left always move together, so left is exactly the number of unread bytes.
struct Reader {
    const uint8_t* p;
    size_t left;
    bool ok = true;

    uint32_t U32()
    {
        // A short read marks the stream bad and yields 0 without moving the cursor.
        if (left < 4) {
            ok = false;
            return 0;
        }
        uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        p += 4;
        left -= 4;
        return v;
    }

    std::string Str()
    {
        uint32_t n = U32();
        // Checking ok first covers a truncated length field, where U32 returned 0. The test n >
        // left rejects a string that would run past the end.
        if (!ok || n > left) {
            ok = false;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(p), n);
        p += n;
        left -= n;
        return s;
    }

    // A count of records that each take at least `minBytes`.
    uint32_t Count(size_t minBytes)
    {
        uint32_t n = U32();
        // Dividing instead of multiplying keeps the bound free of overflow: with 100 bytes left
        // and 12 bytes per record, at most 8 records are accepted. The minimums Read passes are
        // the fixed u32 fields of a record plus an empty string's 4-byte length prefix.
        if (ok && n > left / minBytes)
            ok = false;
        return ok ? n : 0;
    }
};

} // namespace

std::vector<uint8_t> Write(const Container& c)
{
    std::vector<uint8_t> out;
    PutU32(out, kMagic);
    PutU32(out, kVersion);
    PutU32(out, static_cast<uint32_t>(c.stage));
    PutU32(out, static_cast<uint32_t>(c.inputs.size()));
    for (const Input& in : c.inputs) {
        PutU32(out, in.location);
        PutU32(out, in.semanticIndex);
        PutStr(out, in.semanticName);
    }
    PutU32(out, static_cast<uint32_t>(c.blocks.size()));
    for (const Block& b : c.blocks) {
        PutU32(out, b.slot);
        PutU32(out, b.size);
        PutStr(out, b.name);
        PutU32(out, static_cast<uint32_t>(b.ranges.size()));
        for (const Range& range : b.ranges) {
            PutU32(out, range.offset);
            PutU32(out, range.size);
        }
    }
    PutU32(out, static_cast<uint32_t>(c.samplers.size()));
    for (const Sampler& s : c.samplers) {
        PutU32(out, s.textureSlot);
        PutU32(out, s.samplerSlot);
        PutU32(out, static_cast<uint32_t>(s.type));
        PutStr(out, s.glslName);
    }
    PutStr(out, c.glsl);
    return out;
}

bool Read(const void* data, size_t size, Container& out)
{
    if (!data)
        return false;
    Reader r{static_cast<const uint8_t*>(data), size};
    if (r.U32() != kMagic)
        return false;
    const uint32_t version = r.U32();
    // Version 1 streams carry no byte ranges, so their blocks keep rangesKnown false.
    if (version != 1 && version != kVersion)
        return false;
    uint32_t stage = r.U32();
    // Only 0 and 1 name a Stage, so the cast below never sees another value.
    if (!r.ok || stage > 1)
        return false;
    Container c;
    c.stage = static_cast<Stage>(stage);
    uint32_t n = r.Count(12);
    // Records read before a failure are still appended, but the final check then discards c.
    for (uint32_t i = 0; i < n && r.ok; ++i) {
        Input in;
        in.location = r.U32();
        in.semanticIndex = r.U32();
        in.semanticName = r.Str();
        c.inputs.push_back(std::move(in));
    }
    n = r.Count(12);
    for (uint32_t i = 0; i < n && r.ok; ++i) {
        Block b;
        b.slot = r.U32();
        b.size = r.U32();
        b.name = r.Str();
        if (version >= 2) {
            b.rangesKnown = true;
            const uint32_t ranges = r.Count(8);
            for (uint32_t k = 0; k < ranges && r.ok; ++k) {
                Range range;
                range.offset = r.U32();
                range.size = r.U32();
                // A range must lie inside its block. The subtraction form avoids u32 overflow in
                // offset + size: with a 64-byte block, offset 48 and size 32 fail because 32 > 64
                // - 48.
                if (range.offset > b.size || range.size > b.size - range.offset)
                    r.ok = false;
                b.ranges.push_back(range);
            }
        }
        c.blocks.push_back(std::move(b));
    }
    n = r.Count(16);
    for (uint32_t i = 0; i < n && r.ok; ++i) {
        Sampler s;
        s.textureSlot = r.U32();
        s.samplerSlot = r.U32();
        uint32_t type = r.U32();
        s.glslName = r.Str();
        // Values above 2 are outside SamplerType. Such a value fails the whole read, so the cast
        // below only reaches a container that is discarded.
        if (type > 2)
            r.ok = false;
        s.type = static_cast<SamplerType>(type);
        c.samplers.push_back(std::move(s));
    }
    c.glsl = r.Str();
    // Any earlier failure, trailing bytes or an empty GLSL source rejects the container.
    if (!r.ok || r.left != 0 || c.glsl.empty())
        return false;
    out = std::move(c);
    return true;
}

} // namespace lxshader
