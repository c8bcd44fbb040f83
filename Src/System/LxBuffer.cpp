/*
 * Implements LxBuffer, which owns one reference to an ID3D11Buffer along with the byte size and
 * usage it was created with. Create and WriteData get the device and immediate context from the
 * LxDirect3D singleton, so they only work between its Init and Release; without them both return
 * false. Create always releases first, so a failed Create leaves an empty object.
 */
#include "LxBuffer.h"

#include "LxDirect3D.h"

#include <algorithm>
#include <utility>

LxBuffer::~LxBuffer()
{
    Release();
}

// The source is left with a null buffer, size 0 and usage 0, so its destructor releases nothing
// and the single reference moves over intact.
LxBuffer::LxBuffer(LxBuffer&& other) noexcept
    : m_buffer(std::exchange(other.m_buffer, nullptr)),
      m_size(std::exchange(other.m_size, 0u)),
      m_usage(std::exchange(other.m_usage, 0))
{
}

LxBuffer& LxBuffer::operator=(LxBuffer&& other) noexcept
{
    if (this != &other) {
        Release();
        m_buffer = std::exchange(other.m_buffer, nullptr);
        m_size = std::exchange(other.m_size, 0u);
        m_usage = std::exchange(other.m_usage, 0);
    }
    return *this;
}

bool LxBuffer::Create(UINT bindFlags, UINT byteWidth, D3D11_USAGE usage, const D3D11_SUBRESOURCE_DATA* initData)
{
    Release();

    // Direct3D refuses constant buffers that are not whole 16-byte registers.
    if (bindFlags == D3D11_BIND_CONSTANT_BUFFER && byteWidth % 16 != 0)
        return false;

    D3D11_BUFFER_DESC desc = {};
    desc.ByteWidth = byteWidth;
    desc.Usage = usage;
    desc.BindFlags = bindFlags;
    desc.MiscFlags = 0;
    desc.StructureByteStride = 0;
    switch (usage) {
    case D3D11_USAGE_DYNAMIC:
        desc.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
        break;
    case D3D11_USAGE_STAGING:
        // A staging buffer is only a CPU copy: it may not be bound anywhere.
        desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE;
        desc.BindFlags = 0;
        break;
    default:
        desc.CPUAccessFlags = 0;
        break;
    }

    ID3D11Device* device = LxDirect3D::GetInstance().GetDevice();
    if (!device)
        return false;
    ID3D11Buffer* buffer = nullptr;
    if (FAILED(device->CreateBuffer(&desc, initData, &buffer)) || !buffer)
        return false;

    // The members change only once the buffer exists; every earlier return leaves the object as
    // Release left it.
    m_buffer = buffer;
    m_size = byteWidth;
    m_usage = usage;
    return true;
}

bool LxBuffer::WriteData(const void* src, UINT count)
{
    if (!m_buffer)
        return false;
    ID3D11DeviceContext* context = LxDirect3D::GetInstance().GetDeviceContext();
    if (!context)
        return false;

    switch (m_usage) {
    case D3D11_USAGE_DEFAULT:
        if (!src)
            return false;
        context->UpdateSubresource(m_buffer, 0, nullptr, src, 0, 0);
        return true;

    case D3D11_USAGE_DYNAMIC:
    case D3D11_USAGE_STAGING: {
        // WRITE_DISCARD hands back fresh memory, so bytes past count are not kept from earlier
        // writes; a staging buffer keeps its contents under READ_WRITE.
        const D3D11_MAP mapType = m_usage == D3D11_USAGE_DYNAMIC ? D3D11_MAP_WRITE_DISCARD : D3D11_MAP_READ_WRITE;
        D3D11_MAPPED_SUBRESOURCE mapped = {};
        if (FAILED(context->Map(m_buffer, 0, mapType, 0, &mapped)))
            return false;
        // Never past the end of the mapped memory, never from nowhere.
        const UINT bytes = src ? std::min(count, m_size) : 0;
        if (bytes > 0)
            std::memcpy(mapped.pData, src, bytes);
        context->Unmap(m_buffer, 0);
        // A null src with count 0 counts as success. With src null and count 16, the buffer is
        // mapped, 0 bytes are copied, it is unmapped and false is returned.
        return src != nullptr || count == 0;
    }

    default:
        return false;
    }
}

void LxBuffer::Release()
{
    if (m_buffer) {
        m_buffer->Release();
        m_buffer = nullptr;
    }
    m_size = 0;
    m_usage = 0;
}
