/*
 * Checks LxBuffer and LxConstantBuffer on the device ReadyDevice brings up. It covers which
 * description Create gives Direct3D for each usage and binding, and how WriteData reaches the GPU,
 * told apart by the hook's UpdateSubresource, Map and Unmap counters. It also checks how the
 * constant buffer's dirty flag decides uploads. Each check reads the GPU copy back through
 * BufferBytes and compares it with byte runs from Pattern. Tests that force a Direct3D call to
 * fail hold a FailureGuard, so the failure is disarmed however the test ends.
 */
#include "D3DTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <numeric>

using namespace d3dtest;

namespace {

// Returns n consecutive bytes from start, for example Pattern(4, 200) gives 200, 201, 202 and 203.
// The uint8_t count wraps after 255.
std::vector<uint8_t> Pattern(size_t n, uint8_t start)
{
    std::vector<uint8_t> v(n);
    std::iota(v.begin(), v.end(), start);
    return v;
}

// Reads the description Direct3D holds for the buffer, which may differ from what was asked.
D3D11_BUFFER_DESC DescOf(const LxBuffer& b)
{
    D3D11_BUFFER_DESC d = {};
    b.GetBuffer()->GetDesc(&d);
    return d;
}

// 32 bytes: two shader registers.
struct Block {
    float a[4];
    float b[4];
};

} // namespace

// A refused Create also empties an object that held a buffer, and resets its usage to DEFAULT.
TEST(LxBuffer, ConstantBufferWidthMustBeAMultipleOf16)
{
    ReadyDevice();
    LxBuffer b;
    ASSERT_TRUE(b.Create(D3D11_BIND_VERTEX_BUFFER, 100, D3D11_USAGE_DYNAMIC, nullptr));
    // 100 is not a multiple of 16, so a constant-buffer binding refuses it.
    EXPECT_FALSE(b.Create(D3D11_BIND_CONSTANT_BUFFER, 100, D3D11_USAGE_DYNAMIC, nullptr));
    EXPECT_EQ(b.GetBuffer(), nullptr);
    EXPECT_EQ(b.GetSize(), 0u);
    EXPECT_EQ(b.GetUsage(), D3D11_USAGE_DEFAULT);

    // 96 is six 16-byte registers, so it is accepted.
    ASSERT_TRUE(b.Create(D3D11_BIND_CONSTANT_BUFFER, 96, D3D11_USAGE_DYNAMIC, nullptr));
    EXPECT_EQ(b.GetSize(), 96u);
    EXPECT_EQ(b.GetUsage(), D3D11_USAGE_DYNAMIC);
    const D3D11_BUFFER_DESC d = DescOf(b);
    EXPECT_EQ(d.ByteWidth, 96u);
    EXPECT_EQ(d.BindFlags, static_cast<UINT>(D3D11_BIND_CONSTANT_BUFFER));
    // Dynamic usage gives the CPU write access only.
    EXPECT_EQ(d.CPUAccessFlags, static_cast<UINT>(D3D11_CPU_ACCESS_WRITE));
    EXPECT_EQ(d.MiscFlags, 0u);
    EXPECT_EQ(d.StructureByteStride, 0u);

    // Only a pure constant buffer is held to it.
    EXPECT_TRUE(b.Create(D3D11_BIND_VERTEX_BUFFER, 100, D3D11_USAGE_DEFAULT, nullptr));
}

TEST(LxBuffer, CpuAccessAndBindingFollowTheUsage)
{
    ReadyDevice();
    struct Case {
        D3D11_USAGE usage;
        UINT bind;
        UINT expectBind;
        UINT expectCpu;
    };
    // A staging buffer takes no binding at all and gets both read and write CPU access, whatever
    // binding was asked for.
    const Case cases[] = {
        {D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, D3D11_BIND_VERTEX_BUFFER, 0},
        {D3D11_USAGE_DYNAMIC, D3D11_BIND_INDEX_BUFFER, D3D11_BIND_INDEX_BUFFER, D3D11_CPU_ACCESS_WRITE},
        {D3D11_USAGE_STAGING, D3D11_BIND_VERTEX_BUFFER, 0, D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE},
    };
    for (const Case& c : cases) {
        LxBuffer b;
        ASSERT_TRUE(b.Create(c.bind, 64, c.usage, nullptr)) << c.usage;
        const D3D11_BUFFER_DESC d = DescOf(b);
        EXPECT_EQ(d.Usage, c.usage);
        EXPECT_EQ(d.BindFlags, c.expectBind) << c.usage;
        EXPECT_EQ(d.CPUAccessFlags, c.expectCpu) << c.usage;
        EXPECT_EQ(b.GetUsage(), c.usage);
    }
}

TEST(LxBuffer, RefusedCreationLeavesTheObjectEmpty)
{
    FailureGuard guard;
    ReadyDevice();
    LxBuffer b;
    ASSERT_TRUE(b.Create(D3D11_BIND_VERTEX_BUFFER, 64, D3D11_USAGE_DYNAMIC, nullptr));
    lxtest::D3D11FailCall(lxtest::D3D11Fail::Buffer);
    // The forced failure must leave the object empty, not still holding the buffer it had.
    EXPECT_FALSE(b.Create(D3D11_BIND_VERTEX_BUFFER, 64, D3D11_USAGE_DYNAMIC, nullptr));
    EXPECT_EQ(b.GetBuffer(), nullptr);
    EXPECT_EQ(b.GetSize(), 0u);
    // With no buffer, WriteData fails.
    EXPECT_FALSE(b.WriteData("x", 1));
}

TEST(LxBuffer, InitialDataAndDefaultUsageWriteOfTheWholeBuffer)
{
    ReadyDevice();
    const auto initial = Pattern(32, 0);
    D3D11_SUBRESOURCE_DATA data = {initial.data(), 0, 0};
    LxBuffer b;
    ASSERT_TRUE(b.Create(D3D11_BIND_VERTEX_BUFFER, 32, D3D11_USAGE_DEFAULT, &data));
    EXPECT_EQ(BufferBytes(b.GetBuffer()), initial);

    // The count is not used: the whole buffer comes from the source.
    const auto update = Pattern(32, 100);
    const auto before = lxtest::D3D11GetCounters();
    // A count of 4 still replaces all 32 bytes, through a single UpdateSubresource.
    EXPECT_TRUE(b.WriteData(update.data(), 4));
    EXPECT_EQ(lxtest::D3D11GetCounters().updateSubresources - before.updateSubresources, 1u);
    EXPECT_EQ(BufferBytes(b.GetBuffer()), update);

    // Nothing comes from no source.
    EXPECT_FALSE(b.WriteData(nullptr, 32));
    EXPECT_EQ(BufferBytes(b.GetBuffer()), update);
}

TEST(LxBuffer, MappedWritesCopyAtMostTheBufferAndNothingFromNull)
{
    FailureGuard guard;
    ReadyDevice();
    const auto initial = Pattern(16, 0);
    D3D11_SUBRESOURCE_DATA data = {initial.data(), 0, 0};
    LxBuffer staging;
    ASSERT_TRUE(staging.Create(D3D11_BIND_VERTEX_BUFFER, 16, D3D11_USAGE_STAGING, &data));

    // Fewer bytes: the rest of a staging buffer stays.
    const auto head = Pattern(4, 200);
    // A staging buffer is mapped without discard: bytes 4 to 15 keep their initial values.
    EXPECT_TRUE(staging.WriteData(head.data(), 4));
    auto expected = initial;
    std::copy(head.begin(), head.end(), expected.begin());
    EXPECT_EQ(BufferBytes(staging.GetBuffer()), expected);

    // More bytes than the buffer holds: only the buffer's size is copied.
    const auto tooMany = Pattern(64, 50);
    // The call still returns true after copying only the buffer's 16 bytes.
    EXPECT_TRUE(staging.WriteData(tooMany.data(), 64));
    EXPECT_EQ(BufferBytes(staging.GetBuffer()), std::vector<uint8_t>(tooMany.begin(), tooMany.begin() + 16));

    // A null source copies nothing, but the map still happens.
    auto before = lxtest::D3D11GetCounters();
    // A null source returns false, yet one map is counted.
    EXPECT_FALSE(staging.WriteData(nullptr, 8));
    EXPECT_EQ(lxtest::D3D11GetCounters().maps - before.maps, 1u);
    EXPECT_EQ(BufferBytes(staging.GetBuffer()), std::vector<uint8_t>(tooMany.begin(), tooMany.begin() + 16));

    // A failed map writes nothing and is not unmapped.
    lxtest::D3D11FailCall(lxtest::D3D11Fail::Map);
    before = lxtest::D3D11GetCounters();
    // With the map failing, no Unmap may follow.
    EXPECT_FALSE(staging.WriteData(initial.data(), 16));
    EXPECT_EQ(lxtest::D3D11GetCounters().unmaps - before.unmaps, 0u);
    EXPECT_EQ(BufferBytes(staging.GetBuffer()), std::vector<uint8_t>(tooMany.begin(), tooMany.begin() + 16));

    // Dynamic: a count of 0 maps with discard and unmaps, copying nothing.
    LxBuffer dynamic;
    ASSERT_TRUE(dynamic.Create(D3D11_BIND_VERTEX_BUFFER, 16, D3D11_USAGE_DYNAMIC, nullptr));
    before = lxtest::D3D11GetCounters();
    // A zero count still maps and unmaps once, and returns true.
    EXPECT_TRUE(dynamic.WriteData(head.data(), 0));
    const auto after = lxtest::D3D11GetCounters();
    EXPECT_EQ(after.maps - before.maps, 1u);
    EXPECT_EQ(after.unmaps - before.unmaps, 1u);
    // The 1000-byte source is cut to 16 bytes here too.
    EXPECT_TRUE(dynamic.WriteData(tooMany.data(), 1000));
    EXPECT_EQ(BufferBytes(dynamic.GetBuffer()), std::vector<uint8_t>(tooMany.begin(), tooMany.begin() + 16));
}

TEST(LxBuffer, ReleaseEmptiesAndMayRepeat)
{
    ReadyDevice();
    LxBuffer b;
    // Release on an object that never held a buffer must be harmless.
    b.Release();
    ASSERT_TRUE(b.Create(D3D11_BIND_VERTEX_BUFFER, 48, D3D11_USAGE_DYNAMIC, nullptr));
    b.Release();
    EXPECT_EQ(b.GetBuffer(), nullptr);
    EXPECT_EQ(b.GetSize(), 0u);
    EXPECT_EQ(b.GetUsage(), D3D11_USAGE_DEFAULT);
    b.Release();
    const auto before = lxtest::D3D11GetCounters();
    // After Release, WriteData fails before any map or UpdateSubresource.
    EXPECT_FALSE(b.WriteData("abcd", 4));
    EXPECT_EQ(lxtest::D3D11GetCounters().maps, before.maps);
    EXPECT_EQ(lxtest::D3D11GetCounters().updateSubresources, before.updateSubresources);
}

TEST(LxConstantBuffer, CreateStartsTheGpuBufferFromTheWorkCopyAndKeepsItDirty)
{
    ReadyDevice();
    const Block defaults = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    // The object is built with the defaults as its work copy. It starts dirty and has no GPU
    // buffer until Create.
    LxConstantBuffer<Block> cb(defaults);
    EXPECT_TRUE(cb.IsDirty());
    EXPECT_EQ(cb.GetBuffer(), nullptr);

    ASSERT_TRUE(cb.Create(nullptr));
    // Create uploads the work copy but leaves the flag set, so the next WriteWorkData uploads
    // again.
    EXPECT_TRUE(cb.IsDirty());
    const D3D11_BUFFER_DESC d = [&] { D3D11_BUFFER_DESC x = {}; cb.GetBuffer()->GetDesc(&x); return x; }();
    EXPECT_EQ(d.ByteWidth, sizeof(Block));
    EXPECT_EQ(d.Usage, D3D11_USAGE_DYNAMIC);
    EXPECT_EQ(d.BindFlags, static_cast<UINT>(D3D11_BIND_CONSTANT_BUFFER));
    auto gpu = BufferBytes(cb.GetBuffer());
    ASSERT_EQ(gpu.size(), sizeof(Block));
    EXPECT_EQ(std::memcmp(gpu.data(), &defaults, sizeof(Block)), 0);

    // An initial block replaces the work copy first.
    const Block initial = {{9, 9, 9, 9}, {8, 8, 8, 8}};
    // Re-creating from an initial block copies the block into the work copy, then uploads it.
    ASSERT_TRUE(cb.Create(&initial));
    gpu = BufferBytes(cb.GetBuffer());
    EXPECT_EQ(std::memcmp(gpu.data(), &initial, sizeof(Block)), 0);
    EXPECT_EQ(cb.Work().a[0], 9.0f);

    // A block that is not whole registers is refused.
    struct Odd {
        float v[5];
    };
    LxConstantBuffer<Odd> odd;
    // Five floats make 20 bytes, which is not whole 16-byte registers, so Create refuses them.
    EXPECT_FALSE(odd.Create(nullptr));
    EXPECT_EQ(odd.GetBuffer(), nullptr);
}

TEST(LxConstantBuffer, DirtyFlagDecidesUploads)
{
    ReadyDevice();
    LxConstantBuffer<Block> cb;
    ASSERT_TRUE(cb.Create(nullptr));
    // Counts the maps an action causes, which tells whether WriteWorkData uploaded.
    auto uploads = [&](auto&& action) {
        const auto before = lxtest::D3D11GetCounters();
        action();
        return lxtest::D3D11GetCounters().maps - before.maps;
    };

    // A new object uploads once more, then not again.
    EXPECT_EQ(uploads([&] { cb.WriteWorkData(); }), 1u);
    // A clean flag makes WriteWorkData skip the map.
    EXPECT_FALSE(cb.IsDirty());
    EXPECT_EQ(uploads([&] { cb.WriteWorkData(); }), 0u);

    // A write through Work is uploaded.
    EXPECT_EQ(uploads([&] { cb.Work().a[1] = 42.0f; cb.WriteWorkData(); }), 1u);
    auto gpu = BufferBytes(cb.GetBuffer());
    EXPECT_EQ(reinterpret_cast<const Block*>(gpu.data())->a[1], 42.0f);

    // A change that bypasses Work is not noticed...
    Block& held = cb.Work();
    cb.WriteWorkData();
    // The held reference writes after the flag was cleared, so the change goes unseen.
    held.b[3] = 7.0f;
    EXPECT_EQ(uploads([&] { cb.WriteWorkData(); }), 0u);
    gpu = BufferBytes(cb.GetBuffer());
    EXPECT_EQ(reinterpret_cast<const Block*>(gpu.data())->b[3], 0.0f);

    // ...until a mere read through Work marks the block.
    EXPECT_EQ(uploads([&] { (void)cb.Work().a[0]; cb.WriteWorkData(); }), 1u);
    // The test expects any call to Work to set the flag, so the upload now carries the earlier
    // write.
    gpu = BufferBytes(cb.GetBuffer());
    EXPECT_EQ(reinterpret_cast<const Block*>(gpu.data())->b[3], 7.0f);
}

TEST(LxConstantBuffer, ReleaseSetsTheFlagAndKeepsTheWorkCopy)
{
    ReadyDevice();
    LxConstantBuffer<Block> cb;
    ASSERT_TRUE(cb.Create(nullptr));
    cb.Work().a[2] = 3.5f;
    cb.WriteWorkData();
    ASSERT_FALSE(cb.IsDirty());

    // Release sets the flag, so a later Create and upload send the work copy again.
    cb.Release();
    EXPECT_TRUE(cb.IsDirty());
    EXPECT_EQ(cb.GetBuffer(), nullptr);
    EXPECT_EQ(cb.GetLxBuffer().GetSize(), 0u);
    cb.Release();

    // Without a buffer an upload attempt writes nothing and still clears the flag.
    const auto before = lxtest::D3D11GetCounters();
    // With no buffer, WriteWorkData maps nothing but still clears the flag. The work copy keeps
    // 3.5.
    cb.WriteWorkData();
    EXPECT_FALSE(cb.IsDirty());
    EXPECT_EQ(lxtest::D3D11GetCounters().maps, before.maps);
    EXPECT_EQ(cb.Work().a[2], 3.5f);
}
