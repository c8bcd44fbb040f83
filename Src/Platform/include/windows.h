// The subset of the Win32 API the game uses, implemented on SDL2 (Src/Platform/Win32).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cwchar>

#define WINAPI
#define CALLBACK
#define APIENTRY
#define STDMETHODCALLTYPE
#ifndef FAR
#define FAR
#endif
#ifndef NEAR
#define NEAR
#endif

// ---- basic types (LP64: LONG and DWORD stay 32-bit as on Windows) ----
typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef int INT;
typedef unsigned int UINT;
typedef float FLOAT;
typedef char CHAR;
// Defined as wchar_t, so its width is the compiler's rather than a fixed 16 bits.
typedef wchar_t WCHAR;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
// Pointer-sized, which is 64 bits under LP64, so WPARAM, LPARAM and LRESULT can carry a pointer.
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef ULONG_PTR DWORD_PTR;
typedef size_t SIZE_T;
typedef BYTE BOOLEAN;
typedef int8_t INT8;
typedef uint8_t UINT8;
typedef int16_t INT16;
typedef uint16_t UINT16;
typedef int32_t INT32;
typedef uint32_t UINT32;
typedef int64_t INT64;
typedef uint64_t UINT64;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef void* PVOID;
typedef void* HANDLE;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef wchar_t* LPWSTR;
typedef const wchar_t* LPCWSTR;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
// Signed 32-bit, which is what SUCCEEDED and FAILED test by sign.
typedef LONG HRESULT;
typedef WORD ATOM;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Each handle is a pointer to its own struct type, so handles of different kinds do not convert
// into one another.
#define DECLARE_LX_HANDLE(name) struct name##__ { int unused; }; typedef struct name##__* name
DECLARE_LX_HANDLE(HWND);
DECLARE_LX_HANDLE(HINSTANCE);
DECLARE_LX_HANDLE(HICON);
DECLARE_LX_HANDLE(HBRUSH);
DECLARE_LX_HANDLE(HMENU);
DECLARE_LX_HANDLE(HMONITOR);
#undef DECLARE_LX_HANDLE
// These are the same types, not distinct ones: an HCURSOR passes where an HICON is expected, and
// an HMODULE where an HINSTANCE is.
typedef HICON HCURSOR;
typedef HINSTANCE HMODULE;
typedef void* HGDIOBJ;

// ---- HRESULT ----
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)
#define S_OK ((HRESULT)0)
// S_FALSE is 1, so it still counts as SUCCEEDED.
#define S_FALSE ((HRESULT)1)
// These literals exceed INT32_MAX; cast to the 32-bit HRESULT they wrap to negative values, so
// FAILED holds for each one.
#define E_FAIL ((HRESULT)0x80004005L)
#define E_INVALIDARG ((HRESULT)0x80070057L)
#define E_OUTOFMEMORY ((HRESULT)0x8007000EL)
#define E_NOTIMPL ((HRESULT)0x80004001L)
#define E_NOINTERFACE ((HRESULT)0x80004002L)
#define E_POINTER ((HRESULT)0x80004003L)
#define E_UNEXPECTED ((HRESULT)0x8000FFFFL)
#define E_ACCESSDENIED ((HRESULT)0x80070005L)
#define E_HANDLE ((HRESULT)0x80070006L)

typedef struct tagRECT { LONG left, top, right, bottom; } RECT, *LPRECT;
typedef struct tagPOINT { LONG x, y; } POINT, *LPPOINT;
typedef struct tagSIZE { LONG cx, cy; } SIZE;

// The Win32 functions, messages and constants follow (windowing, input,
// timing, text, COM); see Src/Platform/Win32.
#include "LxWin32Api.h"
