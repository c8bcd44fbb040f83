// COM basics: GUID/IID, IUnknown, __uuidof and IID_PPV_ARGS for g++.
#pragma once

#include <windows.h>

#include <cstring>
#include <type_traits>

#ifndef GUID_DEFINED
#define GUID_DEFINED
// The four fields of 4, 2, 2 and 8 bytes fill 16 bytes with no padding, which is what lets
// IsEqualGUID compare two GUIDs with memcmp.
typedef struct _GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
} GUID;
#endif

typedef GUID IID;
typedef const GUID& REFGUID;
typedef const IID& REFIID;

inline bool IsEqualGUID(REFGUID a, REFGUID b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
inline bool IsEqualIID(REFIID a, REFIID b) { return IsEqualGUID(a, b); }
inline bool operator==(REFGUID a, REFGUID b) { return IsEqualGUID(a, b); }

// Each interface names its identifier by specialising this trait (LX_DECLARE_IID).
template <typename T>
struct LxInterfaceId;

// Declares the interface struct ahead of its definition and gives it its identifier; this must
// come before any __uuidof of that type.
#define LX_DECLARE_IID(type, d1, d2, d3, b0, b1, b2, b3, b4, b5, b6, b7)                  \
    struct type;                                                                         \
    template <>                                                                          \
    struct LxInterfaceId<type> {                                                         \
        static constexpr GUID value = {d1, d2, d3, {b0, b1, b2, b3, b4, b5, b6, b7}};   \
    }

// __uuidof takes a type or an expression (GNU __typeof__ accepts both).
#define __uuidof(x) (LxInterfaceId<std::remove_cv_t<std::remove_reference_t<__typeof__(x)>>>::value)

template <typename T>
inline void** LxPpvArgsHelper(T** pp)
{
    return reinterpret_cast<void**>(pp);
}
// For ID3D11Texture2D* tex, IID_PPV_ARGS(&tex) expands to the identifier of ID3D11Texture2D
// followed by &tex as void**; the helper accepts only a pointer to a pointer.
#define IID_PPV_ARGS(ppType) __uuidof(**(ppType)), LxPpvArgsHelper(ppType)

LX_DECLARE_IID(IUnknown, 0x00000000, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);

struct IUnknown {
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) = 0;
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;

    template <typename Q>
    HRESULT QueryInterface(Q** pp)
    {
        return QueryInterface(__uuidof(Q), reinterpret_cast<void**>(pp));
    }

protected:
    // Protected and non-virtual, so delete through an IUnknown pointer does not compile, and
    // lifetime goes through AddRef and Release.
    ~IUnknown() = default;
};
