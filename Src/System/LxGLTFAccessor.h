// Reading glTF accessors: where an accessor's elements lie in its buffer, and
// the two element readers. Components are addressed by index (element times
// components per element plus component), honouring the view's byte stride.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tinygltf
{
    class Model;
}

struct LxGLTFAccessorView
{
    const uint8_t* Data = nullptr;  // first component of the first element
    size_t Stride = 0;              // bytes from one element to the next
    int ComponentType = 0;          // glTF component type (5120..5126)
    size_t Components = 1;          // per element: 1 for SCALAR, 3 for VEC3...
    size_t Count = 0;               // elements
    bool Normalized = false;
};

// Bytes of one component of a glTF component type; 0 for an unknown type.
size_t LxGLTFComponentSize(int componentType);

// The view of accessor `index`. False, with a reason, when the accessor,
// its buffer view or its buffer is missing, or its elements do not lie
// within the view and the buffer.
bool LxGLTFMakeAccessorView(const tinygltf::Model& model, int index, LxGLTFAccessorView& view,
                            std::string& error);

// Component k as an integer: signed types sign-extended, 32-bit types as
// stored, anything else 0. A k outside the view reads 0.
int32_t LxGLTFReadInteger(const LxGLTFAccessorView& view, size_t k);

// A number of the file in single precision: rounded to nearest, and to an
// infinity beyond the float range (never an undefined conversion).
float LxGLTFToFloat(double value);

// Component k as a float: floats as stored; normalized integers scaled to
// 0..1 (unsigned) or -1..1 (signed), other integers as their value.
float LxGLTFReadFloat(const LxGLTFAccessorView& view, size_t k);
