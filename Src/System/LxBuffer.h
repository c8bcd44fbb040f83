// GPU buffers: LxBuffer wraps one Direct3D buffer with the size and usage it
// was made with; LxConstantBuffer keeps a CPU copy of a constant block and
// uploads it only when it may have changed.
#pragma once

#include <d3d11.h>

#include <cstdint>
#include <cstring>

class LxBuffer
{
public:
    LxBuffer() = default;
    ~LxBuffer();

    LxBuffer(const LxBuffer&) = delete;
    LxBuffer& operator=(const LxBuffer&) = delete;
    LxBuffer(LxBuffer&& other) noexcept;
    LxBuffer& operator=(LxBuffer&& other) noexcept;

    // Replaces whatever buffer was held. CPU access follows the usage.
    bool Create(UINT bindFlags, UINT byteWidth, D3D11_USAGE usage, const D3D11_SUBRESOURCE_DATA* initData);

    // Writes as the usage allows: default usage replaces the whole buffer from
    // src (count unused: src must hold the buffer's size); dynamic and staging
    // usage map the buffer and copy at most its size. False when the data did
    // not reach the buffer (no buffer, a failed map, a null source).
    bool WriteData(const void* src, UINT count);

    void Release();

    ID3D11Buffer* GetBuffer() const { return m_buffer; }
    UINT GetSize() const { return m_size; }
    D3D11_USAGE GetUsage() const { return static_cast<D3D11_USAGE>(m_usage); }

private:
    ID3D11Buffer* m_buffer = nullptr;
    uint32_t m_size = 0;
    int32_t m_usage = 0;
};

// T is laid out exactly like the shader's block; its size a multiple of 16.
template <class T>
class LxConstantBuffer
{
public:
    LxConstantBuffer() : m_work{} {}
    explicit LxConstantBuffer(const T& initial) : m_work(initial) {}
    ~LxConstantBuffer() { Release(); }

    LxConstantBuffer(const LxConstantBuffer&) = delete;
    LxConstantBuffer& operator=(const LxConstantBuffer&) = delete;

    // The GPU buffer starts as the work copy (after copying initial into it).
    // The dirty flag is left alone, so a new object still uploads once more.
    bool Create(const T* initial)
    {
        if (initial)
            std::memcpy(static_cast<void*>(&m_work), initial, sizeof(T));
        D3D11_SUBRESOURCE_DATA data = {};
        data.pSysMem = &m_work;
        return m_buffer.Create(D3D11_BIND_CONSTANT_BUFFER, sizeof(T), D3D11_USAGE_DYNAMIC, &data);
    }

    // Any access marks the block for upload, reading as well as writing.
    T& Work()
    {
        m_dirty = true;
        return m_work;
    }

    // An upload attempt clears the flag, even when there is no buffer to write.
    void WriteWorkData()
    {
        if (!m_dirty)
            return;
        m_buffer.WriteData(&m_work, m_buffer.GetSize());
        m_dirty = false;
    }

    void Release()
    {
        m_buffer.Release();
        m_dirty = true;
    }

    ID3D11Buffer* GetBuffer() const { return m_buffer.GetBuffer(); }
    const LxBuffer& GetLxBuffer() const { return m_buffer; }
    bool IsDirty() const { return m_dirty; }
    // The work copy without marking it; while the block is not dirty this is
    // what the GPU holds.
    const T& Peek() const { return m_work; }

private:
    LxBuffer m_buffer;
    T m_work;
    bool m_dirty = true;
};
