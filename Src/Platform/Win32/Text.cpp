// Code-page conversion (iconv), message boxes, debugger output and the C
// runtime's Windows-only calls.
#include "LxText.h"
#include "Win32Internal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <mutex>

namespace lxplat {
namespace {

constexpr wchar_t kCp932Default = 0x30FB; // the code page's default character
constexpr wchar_t kReplacement = 0xFFFD;

// Lead bytes of a two-byte CP932 character. Trail bytes exclude 0x7F.
bool IsCp932Lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool IsCp932Trail(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// Single bytes Windows maps although iconv's CP932 table leaves them out.
wchar_t Cp932ExtraSingle(unsigned char b)
{
    switch (b) {
    case 0x80: return 0x0080;
    case 0xA0: return 0xF8F0;
    case 0xFD: return 0xF8F1;
    case 0xFE: return 0xF8F2;
    case 0xFF: return 0xF8F3;
    default: return 0;
    }
}

// Runs iconv over the bytes; at each undecodable unit asks `skip` how many bytes
// to drop and what to put in their place.
template <typename SkipFn>
bool IconvDecode(const char* from, std::string_view bytes, std::wstring& out, SkipFn skip)
{
    // Decodes to the platform's wchar_t. If the converter cannot be opened, nothing is decoded and
    // out is left as it was.
    iconv_t cd = iconv_open("WCHAR_T", from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    out.clear();
    out.reserve(bytes.size());
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    wchar_t buf[256];
    // Each pass converts into a 256-character buffer and appends whatever it got, even when iconv
    // then stops.
    while (inLeft > 0) {
        char* o = reinterpret_cast<char*>(buf);
        size_t oLeft = sizeof(buf);
        size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        out.append(buf, reinterpret_cast<wchar_t*>(o) - buf);
        // A result other than -1 means all remaining input was converted.
        if (r != static_cast<size_t>(-1))
            break;
        // A full buffer is not an error, and the next pass continues where iconv left off.
        if (errno == E2BIG)
            continue;
        // This is an invalid or truncated unit. skip must return between 1 and the number of bytes
        // left, or the loop would stall or run past the input.
        wchar_t replacement = 0;
        size_t n = skip(reinterpret_cast<const unsigned char*>(in), inLeft, replacement);
        out.push_back(replacement);
        in += n;
        inLeft -= n;
        // Resets the converter's shift state so decoding restarts cleanly after the skipped bytes.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return true;
}

// Values above U+10FFFF and surrogates become U+FFFD. For example, U+00E9 gives 0xC3 0xA9 and
// U+20AC gives 0xE2 0x82 0xAC.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = 0xFFFD;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// CP_ACP is taken as CP932. Any other code page is refused, and callers report that as
// ERROR_INVALID_PARAMETER.
bool DecodeFor(UINT codePage, std::string_view bytes, std::wstring& out, bool* invalid)
{
    switch (codePage) {
    case CP_ACP:
    case 932:
        out = DecodeCp932(bytes, invalid);
        return true;
    case CP_UTF8:
        out = DecodeUtf8(bytes, invalid);
        return true;
    default:
        return false;
    }
}

// The mutex guards the capture flag and the captured text together.
std::mutex g_debugMutex;
bool g_debugCapture = false;
std::string g_debugText;

// While capture is on, text is kept in full until TakeDebugText. Otherwise it reaches stderr only
// when HALCYRA_DEBUG_OUTPUT is exactly "1".
void WriteDebugText(const std::string& utf8)
{
    std::lock_guard<std::mutex> lock(g_debugMutex);
    if (g_debugCapture) {
        g_debugText += utf8;
        return;
    }
    // As on a desktop where no debugger listens: the text goes nowhere unless
    // asked for. The time display alone writes a line every frame.
    const char* wanted = std::getenv("HALCYRA_DEBUG_OUTPUT");
    if (!wanted || std::strcmp(wanted, "1") != 0)
        return;
    fputs(utf8.c_str(), stderr);
    fflush(stderr);
}

// Records every box before showing it, so tests see boxes whether or not one appeared. It always
// answers IDOK, whatever buttons were asked for.
int ShowMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type)
{
    Win32State& s = State();
    s.messageBoxes.push_back({owner, text, caption, type});
    bool shown = false;
    if (!s.headlessDialogs && EnsureVideo() && s.hasDisplay) {
        Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
        // Only the icon bits choose the SDL kind. Error and warning map across, and every other
        // icon shows as information.
        switch (type & 0xF0) {
        case MB_ICONERROR: flags = SDL_MESSAGEBOX_ERROR; break;
        case MB_ICONWARNING: flags = SDL_MESSAGEBOX_WARNING; break;
        default: break;
        }
        SDL_Window* parent = nullptr;
        // A hidden or unknown owner gets no parent, so the box is never tied to an invisible
        // window.
        if (WindowRecord* rec = FindWindowRecord(owner))
            if (SDL_GetWindowFlags(rec->sdl) & SDL_WINDOW_SHOWN)
                parent = rec->sdl;
        shown = SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), parent) == 0;
    }
    // Headless runs, machines without a display and boxes that fail all fall back to a line on
    // stderr.
    if (!shown) {
        fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        fflush(stderr);
    }
    return IDOK;
}

} // namespace

std::wstring DecodeCp932(std::string_view bytes, bool* invalid)
{
    std::wstring out;
    bool bad = false;
    IconvDecode("CP932", bytes, out, [&](const unsigned char* p, size_t left, wchar_t& repl) -> size_t {
        // The extra single bytes are replaced without marking the input invalid.
        if (wchar_t extra = Cp932ExtraSingle(p[0])) {
            repl = extra;
            return 1;
        }
        bad = true;
        repl = kCp932Default;
        // A lead byte with a well-formed trail is one undefined character; a
        // malformed trail (an ASCII byte, say) is decoded on its own.
        if (IsCp932Lead(p[0]) && left >= 2 && IsCp932Trail(p[1]))
            return 2;
        return 1;
    });
    if (invalid)
        *invalid = bad;
    return out;
}

std::wstring DecodeUtf8(std::string_view bytes, bool* invalid)
{
    std::wstring out;
    bool bad = false;
    // Each malformed byte becomes one U+FFFD, and decoding resumes at the next byte.
    IconvDecode("UTF-8", bytes, out, [&](const unsigned char*, size_t, wchar_t& repl) -> size_t {
        bad = true;
        repl = kReplacement;
        return 1;
    });
    if (invalid)
        *invalid = bad;
    return out;
}

// Each wchar_t is taken as a whole code point, which the 32-bit wchar_t here holds.
std::string WideToUtf8(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text)
        AppendUtf8(out, static_cast<char32_t>(c));
    return out;
}

std::string Cp932ToUtf8(std::string_view bytes)
{
    return WideToUtf8(DecodeCp932(bytes));
}

// Test hooks' view of the text state.
std::vector<MessageBoxEntry> TakeMessageBoxes()
{
    // Hands over the records and leaves the list empty, so each box is returned only once.
    std::vector<MessageBoxEntry> out;
    out.swap(State().messageBoxes);
    return out;
}

// Turning capture off drops any text that was captured but not yet taken.
void SetDebugCapture(bool on)
{
    std::lock_guard<std::mutex> lock(g_debugMutex);
    g_debugCapture = on;
    if (!on)
        g_debugText.clear();
}

std::string TakeDebugText()
{
    std::lock_guard<std::mutex> lock(g_debugMutex);
    std::string out;
    out.swap(g_debugText);
    return out;
}

} // namespace lxplat

using namespace lxplat;

// A negative cbMultiByte measures with strlen and includes the terminator, so "AB" with -1 decodes
// 3 bytes and returns 3.
int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                               LPWSTR lpWideCharStr, int cchWideChar)
{
    if (!lpMultiByteStr || cbMultiByte == 0 || cchWideChar < 0 || (!lpWideCharStr && cchWideChar != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t length = cbMultiByte < 0 ? strlen(lpMultiByteStr) + 1 : static_cast<size_t>(cbMultiByte);
    std::wstring wide;
    bool invalid = false;
    if (!DecodeFor(CodePage, std::string_view(lpMultiByteStr, length), wide, &invalid)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The invalid flag comes from the decoders, so with MB_ERR_INVALID_CHARS a single undefined
    // byte fails the whole call.
    if ((dwFlags & MB_ERR_INVALID_CHARS) && invalid) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    int n = static_cast<int>(wide.size());
    // A zero-size buffer only asks for the length.
    if (cchWideChar == 0)
        return n;
    // Nothing is written when the buffer is too small.
    if (n > cchWideChar) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(lpWideCharStr, wide.data(), wide.size() * sizeof(wchar_t));
    return n;
}

// Flags are ignored. CP932 output is produced one character at a time so that each unmappable
// character gets the default text.
int WINAPI WideCharToMultiByte(UINT CodePage, DWORD, LPCWSTR lpWideCharStr, int cchWideChar,
                               LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                               BOOL* lpUsedDefaultChar)
{
    if (!lpWideCharStr || cchWideChar == 0 || cbMultiByte < 0 || (!lpMultiByteStr && cbMultiByte != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t length = cchWideChar < 0 ? wcslen(lpWideCharStr) + 1 : static_cast<size_t>(cchWideChar);
    std::wstring_view wide(lpWideCharStr, length);
    std::string out;
    bool usedDefault = false;
    if (CodePage == CP_UTF8) {
        out = WideToUtf8(wide);
    } else if (CodePage == CP_ACP || CodePage == 932) {
        iconv_t cd = iconv_open("CP932", "WCHAR_T");
        if (cd == reinterpret_cast<iconv_t>(-1)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        // The default text is appended whole, and it is "?" when none is given.
        const char* def = lpDefaultChar ? lpDefaultChar : "?";
        for (wchar_t c : wide) {
            char* in = reinterpret_cast<char*>(&c);
            size_t inLeft = sizeof(c);
            char buf[8];
            char* o = buf;
            size_t oLeft = sizeof(buf);
            if (iconv(cd, &in, &inLeft, &o, &oLeft) == static_cast<size_t>(-1)) {
                out += def;
                usedDefault = true;
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
            } else {
                out.append(buf, o - buf);
            }
        }
        iconv_close(cd);
    } else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // This is set even for a length query. UTF-8 output never uses the default.
    if (lpUsedDefaultChar)
        *lpUsedDefaultChar = usedDefault ? TRUE : FALSE;
    int n = static_cast<int>(out.size());
    if (cbMultiByte == 0)
        return n;
    if (n > cbMultiByte) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(lpMultiByteStr, out.data(), out.size());
    return n;
}

// A null caption becomes "Error", and a null text becomes an empty message.
int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType)
{
    return ShowMessageBox(hWnd, Cp932ToUtf8(lpText ? lpText : ""), lpCaption ? Cp932ToUtf8(lpCaption) : "Error",
                          uType);
}

int WINAPI MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType)
{
    return ShowMessageBox(hWnd, WideToUtf8(lpText ? lpText : L""), lpCaption ? WideToUtf8(lpCaption) : "Error",
                          uType);
}

void WINAPI OutputDebugStringW(LPCWSTR lpOutputString)
{
    if (lpOutputString)
        WriteDebugText(WideToUtf8(lpOutputString));
}

void WINAPI OutputDebugStringA(LPCSTR lpOutputString)
{
    if (lpOutputString)
        WriteDebugText(Cp932ToUtf8(lpOutputString));
}

errno_t fopen_s(FILE** pFile, const char* filename, const char* mode)
{
    // *pFile is cleared right after this check, so any later failure leaves no handle from an
    // earlier call.
    if (!pFile)
        return EINVAL;
    *pFile = nullptr;
    if (!filename || !mode)
        return EINVAL;
    // "t" (text) is the default here; an encoding suffix (", ccs=...") has no meaning.
    std::string m;
    // Copying stops at the first comma and drops 't' and spaces, so "rt, ccs=UTF-8" becomes "r".
    for (const char* c = mode; *c && *c != ','; ++c)
        if (*c != 't' && *c != ' ')
            m.push_back(*c);
    if (m.empty() || !std::strchr("rwa", m[0]))
        return EINVAL;
    // errno is cleared so that a failure which sets none still reports EINVAL.
    errno = 0;
    // File names arrive as CP932 and are handed to the system as UTF-8.
    FILE* f = fopen(Cp932ToUtf8(filename).c_str(), m.c_str());
    if (!f)
        return errno ? errno : EINVAL;
    *pFile = f;
    return 0;
}

int swprintf_s(wchar_t* buffer, size_t sizeOfBuffer, const wchar_t* format, ...)
{
    if (!buffer || sizeOfBuffer == 0 || !format) {
        if (buffer && sizeOfBuffer)
            buffer[0] = L'\0';
        errno = EINVAL;
        return -1;
    }
    va_list ap;
    va_start(ap, format);
    int r = vswprintf(buffer, sizeOfBuffer, format, ap);
    va_end(ap);
    // vswprintf also fails when the text does not fit, so truncation is reported as ERANGE with an
    // empty buffer.
    if (r < 0) {
        buffer[0] = L'\0';
        errno = ERANGE;
        return -1;
    }
    return r;
}
