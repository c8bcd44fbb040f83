/*
 * Turns a glTF accessor into a checked view and reads single components from it by flat index,
 * converting to int32_t or float. LxGLTFMakeAccessorView must succeed first: it checks the
 * accessor, buffer view and buffer indices and every byte range, so ComponentAt can bound a read
 * by Count alone. The readers then return 0 for any index past the last element instead of
 * touching memory.
 */
#include "LxGLTFAccessor.h"

#include "LxTinyGLTF.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
    // Components per element of an accessor type. Matrices count every entry, so MAT3 gives 9.
    // Unknown types give 0, which LxGLTFMakeAccessorView rejects.
    size_t ComponentsOf(int type)
    {
        switch (type)
        {
        case TINYGLTF_TYPE_SCALAR: return 1;
        case TINYGLTF_TYPE_VEC2: return 2;
        case TINYGLTF_TYPE_VEC3: return 3;
        case TINYGLTF_TYPE_VEC4: return 4;
        case TINYGLTF_TYPE_MAT2: return 4;
        case TINYGLTF_TYPE_MAT3: return 9;
        case TINYGLTF_TYPE_MAT4: return 16;
        default: return 0;
        }
    }

    template <class T>
    T Load(const uint8_t* p)
    {
        // Copied with memcpy because buffer bytes need not be aligned for T.
        T v;
        std::memcpy(&v, p, sizeof(T));
        return v;
    }

    // Flat index k is element k / Components, component k % Components. For example, a VEC3 float
    // view with stride 16 and k = 5 is element 1, component 2, at Data + 16 + 8. Returns null for
    // an empty view or an element at or past Count.
    const uint8_t* ComponentAt(const LxGLTFAccessorView& view, size_t k, size_t size)
    {
        if (!view.Data || view.Components == 0 || k / view.Components >= view.Count)
            return nullptr;
        return view.Data + (k / view.Components) * view.Stride + (k % view.Components) * size;
    }
}

size_t LxGLTFComponentSize(int componentType)
{
    switch (componentType)
    {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        return 2;
    case TINYGLTF_COMPONENT_TYPE_INT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
        return 4;
    case TINYGLTF_COMPONENT_TYPE_DOUBLE:
        return 8;
    default:
        return 0;
    }
}

bool LxGLTFMakeAccessorView(const tinygltf::Model& model, int index, LxGLTFAccessorView& view, std::string& error)
{
    // Reset first, so a failed call leaves Data null and Count 0, which every reader treats as out
    // of range.
    view = LxGLTFAccessorView{};
    if (index < 0 || static_cast<size_t>(index) >= model.accessors.size())
    {
        error = "accessor index out of range";
        return false;
    }
    const tinygltf::Accessor& acc = model.accessors[static_cast<size_t>(index)];
    // Accessors without data (zeros or sparse only) are not supported.
    if (acc.bufferView < 0 || static_cast<size_t>(acc.bufferView) >= model.bufferViews.size())
    {
        error = "accessor without a valid buffer view";
        return false;
    }
    const tinygltf::BufferView& bv = model.bufferViews[static_cast<size_t>(acc.bufferView)];
    if (bv.buffer < 0 || static_cast<size_t>(bv.buffer) >= model.buffers.size())
    {
        error = "buffer view without a valid buffer";
        return false;
    }
    const std::vector<unsigned char>& data = model.buffers[static_cast<size_t>(bv.buffer)].data;

    const size_t componentSize = LxGLTFComponentSize(acc.componentType);
    const size_t components = ComponentsOf(acc.type);
    if (componentSize == 0 || components == 0)
    {
        error = "accessor of unknown component type or type";
        return false;
    }
    const size_t elementSize = componentSize * components;
    // A byteStride of 0 means the elements are tightly packed.
    const size_t stride = bv.byteStride ? bv.byteStride : elementSize;
    if (stride < elementSize)
    {
        error = "byte stride smaller than the element";
        return false;
    }
    // The second test subtracts instead of adding byteOffset + byteLength, so it cannot overflow;
    // the subtraction is reached only once byteOffset <= size.
    if (bv.byteOffset > data.size() || bv.byteLength > data.size() - bv.byteOffset)
    {
        error = "buffer view beyond its buffer";
        return false;
    }
    // With a count of 0 the check is skipped; every read then returns 0. Example: byteLength 100,
    // accessor offset 4, element 12, stride 16 gives (100 - 4 - 12) / 16 = 5, so at most 6
    // elements fit, the last ending at byte 96.
    if (acc.count > 0)
    {
        // byteOffset + (count - 1) * stride + elementSize <= byteLength, without overflow.
        if (acc.byteOffset > bv.byteLength || elementSize > bv.byteLength - acc.byteOffset
            || (acc.count - 1) > (bv.byteLength - acc.byteOffset - elementSize) / stride)
        {
            error = "accessor beyond its buffer view";
            return false;
        }
    }
    // min keeps the pointer inside the buffer view when a zero-count accessor's offset was never
    // checked.
    view.Data = data.data() + bv.byteOffset + std::min(acc.byteOffset, bv.byteLength);
    view.Stride = stride;
    view.ComponentType = acc.componentType;
    view.Components = components;
    view.Count = acc.count;
    view.Normalized = acc.normalized;
    return true;
}

float LxGLTFToFloat(double value)
{
    // Converting an out-of-range double to float is undefined in C++, so the cast is reached only
    // in range. Values just beyond the float maximum but below the literal bound give the maximum;
    // larger ones give infinity. NaN fails both tests and is cast as is.
    if (value > static_cast<double>(std::numeric_limits<float>::max()))
        return value < 3.4028235677973366e38 ? std::numeric_limits<float>::max() : std::numeric_limits<float>::infinity();
    if (value < -static_cast<double>(std::numeric_limits<float>::max()))
        return value > -3.4028235677973366e38 ? -std::numeric_limits<float>::max() : -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

int32_t LxGLTFReadInteger(const LxGLTFAccessorView& view, size_t k)
{
    const uint8_t* p = ComponentAt(view, k, LxGLTFComponentSize(view.ComponentType));
    if (!p)
        return 0;
    switch (view.ComponentType)
    {
    case TINYGLTF_COMPONENT_TYPE_BYTE: return Load<int8_t>(p);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return Load<uint8_t>(p);
    case TINYGLTF_COMPONENT_TYPE_SHORT: return Load<int16_t>(p);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return Load<uint16_t>(p);
    case TINYGLTF_COMPONENT_TYPE_INT:
    // UNSIGNED_INT is reinterpreted as int32_t, so 0xFFFFFFFF reads -1.
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: return Load<int32_t>(p);
    default: return 0;
    }
}

float LxGLTFReadFloat(const LxGLTFAccessorView& view, size_t k)
{
    const uint8_t* p = ComponentAt(view, k, LxGLTFComponentSize(view.ComponentType));
    if (!p)
        return 0.0f;
    switch (view.ComponentType)
    {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    {
        const float c = Load<int8_t>(p);
        // max clamps the one code below -127: -128 / 127 would fall below -1, so it gives -1.
        return view.Normalized ? std::max(c / 127.0f, -1.0f) : c;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
    {
        const float c = Load<uint8_t>(p);
        return view.Normalized ? c / 255.0f : c;
    }
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    {
        const float c = Load<int16_t>(p);
        return view.Normalized ? std::max(c / 32767.0f, -1.0f) : c;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
    {
        const float c = Load<uint16_t>(p);
        return view.Normalized ? c / 65535.0f : c;
    }
    case TINYGLTF_COMPONENT_TYPE_INT: return static_cast<float>(Load<int32_t>(p));
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: return static_cast<float>(Load<uint32_t>(p));
    case TINYGLTF_COMPONENT_TYPE_FLOAT: return Load<float>(p);
    // Doubles go through LxGLTFToFloat, so huge values become the float maximum or infinity
    // instead of an undefined conversion.
    case TINYGLTF_COMPONENT_TYPE_DOUBLE: return LxGLTFToFloat(Load<double>(p));
    default: return 0.0f;
    }
}
