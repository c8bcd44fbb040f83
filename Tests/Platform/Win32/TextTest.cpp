/*
 * Tests of text conversion and of C runtime helpers with Windows behaviour. Code page 932, which
 * the narrow code page also uses, and UTF-8 are decoded and encoded through MultiByteToWideChar
 * and WideCharToMultiByte, including size queries and error codes. MessageBoxA prints its caption
 * and text to stderr as UTF-8 and records each box, and OutputDebugString reaches stderr only when
 * asked for, or goes into a buffer when captured. swprintf_s and fopen_s return the Windows-style
 * results.
 */
#include "Win32TestSupport.h"
#include "Support/TempFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using TextTest = Win32Test;

// u8 literals are char8_t in C++20, so this views them as char for comparison with narrow strings.
const char* U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// Uses the two-call pattern: a size query with a null buffer, then the conversion itself. A zero
// count skips the second call, because a zero-size buffer would just make it another size query.
std::wstring Decode(UINT cp, const std::string& bytes)
{
    int n = MultiByteToWideChar(cp, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    if (n) {
        EXPECT_EQ(MultiByteToWideChar(cp, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(), n), n);
    }
    return out;
}

TEST_F(TextTest, Cp932Decoding)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::wstring wide;
    };
    // Per the case names, an undefined pair or a lead byte with no trail byte after it becomes a
    // single U+30FB. A lead byte followed by a space also gives U+30FB, and the space that follows
    // is kept as its own character.
    const Case cases[] = {
        {"katakana", "\x83\x47\x83\x89\x81\x5B", L"\u30A8\u30E9\u30FC"},
        {"ascii", "Halcyra  1.0.1", L"Halcyra  1.0.1"},
        {"kanji", "\x8E\xB8\x94\x73", L"\u5931\u6557"},
        {"half-width katakana", "\xB1\xDD", L"\uFF71\uFF9D"},
        {"0x5C stays a backslash", "a\\b", L"a\\b"},
        {"undefined pair is one default character", "\x85\x40x", L"\u30FBx"},
        {"lead byte before ASCII", "\x81\x20z", L"\u30FB z"},
        {"lone lead byte at the end", "ab\x82", L"ab\u30FB"},
        {"single bytes of the Windows table", "\x80\xA0\xFD\xFE\xFF", L"\u0080\uF8F0\uF8F1\uF8F2\uF8F3"},
        {"user-defined area", "\xF0\x40", L"\uE000"},
        {"NEC special", "\x87\x40", L"\u2460"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Decode(932, c.bytes), c.wide) << c.what;
        // CP_ACP must give exactly the same results as 932.
        EXPECT_EQ(Decode(CP_ACP, c.bytes), c.wide) << "the narrow code page is 932: " << c.what;
    }
}

TEST_F(TextTest, MultiByteToWideCharCallPatternsAndErrors)
{
    const char* text = "\x83\x47\x83\x89\x81\x5B";
    // The three wide characters plus the terminator make 4.
    EXPECT_EQ(MultiByteToWideChar(932, 0, text, -1, nullptr, 0), 4) << "-1 counts the terminator";
    wchar_t buf[8] = {};
    EXPECT_EQ(MultiByteToWideChar(932, 0, text, -1, buf, 8), 4);
    EXPECT_STREQ(buf, L"\u30A8\u30E9\u30FC");

    SetLastError(0);
    // Six bytes need three wide slots but only two are given, so the call fails instead of writing
    // part of the text.
    EXPECT_EQ(MultiByteToWideChar(932, 0, text, 6, buf, 2), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // A zero length is rejected as an invalid parameter instead of succeeding with nothing.
    EXPECT_EQ(MultiByteToWideChar(932, 0, text, 0, nullptr, 0), 0) << "an empty text converts to nothing";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // A null source with a nonzero length fails, and so does an unknown code page; their error
    // codes are not checked.
    EXPECT_EQ(MultiByteToWideChar(932, 0, nullptr, 3, nullptr, 0), 0);
    EXPECT_EQ(MultiByteToWideChar(1234, 0, text, 6, nullptr, 0), 0) << "unknown code page";
    // With MB_ERR_INVALID_CHARS, the undefined pair that otherwise decodes to the default
    // character fails instead.
    EXPECT_EQ(MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, "\x85\x40", 2, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
}

TEST_F(TextTest, Utf8Decoding)
{
    EXPECT_EQ(Decode(CP_UTF8, U8(u8"エラー")), L"\u30A8\u30E9\u30FC");
    // The invalid byte becomes U+FFFD and its neighbours are kept.
    EXPECT_EQ(Decode(CP_UTF8, "a\xFF" "b"), L"a\uFFFDb");
}

TEST_F(TextTest, WideCharToMultiByteRoundTrips)
{
    const wchar_t* wide = L"\u30A8\u30E9\u30FC!";
    char buf[16] = {};
    int n = WideCharToMultiByte(932, 0, wide, -1, buf, sizeof(buf), nullptr, nullptr);
    // Six bytes for the three wide characters, one for '!' and one for the terminator make 8,
    // because a length of -1 includes the terminator.
    EXPECT_EQ(n, 8);
    EXPECT_STREQ(buf, "\x83\x47\x83\x89\x81\x5B!");
    // An explicit count of 4 leaves out the terminator, so n counts only the bytes written and the
    // string is built from n.
    n = WideCharToMultiByte(CP_UTF8, 0, wide, 4, buf, sizeof(buf), nullptr, nullptr);
    EXPECT_EQ(std::string(buf, static_cast<size_t>(n)), U8(u8"エラー!"));
    BOOL usedDefault = FALSE;
    // U+00E9 has no mapping in 932, so it becomes '?' and usedDefault is set.
    n = WideCharToMultiByte(932, 0, L"a\u00E9b", 3, buf, sizeof(buf), nullptr, &usedDefault);
    EXPECT_EQ(std::string(buf, static_cast<size_t>(n)), "a?b");
    EXPECT_TRUE(usedDefault);
    // A null output buffer returns the required size.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"abc", 3, nullptr, 0, nullptr, nullptr), 3);
}

TEST_F(TextTest, MessageBoxConvertsCp932AndWritesToStderrWithoutDisplay)
{
    // Video comes up before the capture: the GL driver it loads may write
    // notices of its own (Mesa's, for options set in the environment), which
    // are not the message box's.
    RegisterRecordingClass();
    HWND window = MakeWindow();
    ASSERT_NE(window, nullptr);
    DestroyWindow(window);

    ::testing::internal::CaptureStderr();
    // The box returns IDOK with no display, and stderr receives the caption and text, converted to
    // UTF-8, in the form "caption: text" followed by a newline.
    EXPECT_EQ(MessageBoxA(nullptr, "\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45\x8D\xEC\x90\xAC\x82\xC9\x8E\xB8\x94\x73",
                          "\x83\x47\x83\x89\x81\x5B", MB_OK),
              IDOK);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, U8(u8"エラー: ウィンドウ作成に失敗\n"));
    std::vector<lxtest::MessageBoxRecord> boxes = lxtest::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, U8(u8"エラー"));
    EXPECT_EQ(boxes[0].text, U8(u8"ウィンドウ作成に失敗"));
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK));

    ::testing::internal::CaptureStderr();
    MessageBoxA(nullptr, nullptr, nullptr, MB_ICONERROR);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error: \n");
    // Index 0 now holds the MB_ICONERROR box, so the earlier TakeMessageBoxes must have emptied
    // the record.
    EXPECT_EQ(lxtest::TakeMessageBoxes().at(0).type, static_cast<UINT>(MB_ICONERROR));
}

// Debug output goes to stderr only when the variable equals "1", and narrow text is converted from
// 932 to UTF-8 before it is written. After CaptureDebugOutput(true) it goes to a buffer instead, a
// null string adds nothing, and each TakeDebugOutput empties the buffer.
TEST_F(TextTest, DebugOutputIsSilentUnlessAskedForOrCaptured)
{
    unsetenv("HALCYRA_DEBUG_OUTPUT");
    ::testing::internal::CaptureStderr();
    OutputDebugStringW(L"99\n");
    OutputDebugStringA("\x83\x47\n");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    // Only the value 1 asks for it.
    setenv("HALCYRA_DEBUG_OUTPUT", "0", 1);
    ::testing::internal::CaptureStderr();
    OutputDebugStringW(L"99\n");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    setenv("HALCYRA_DEBUG_OUTPUT", "1", 1);
    ::testing::internal::CaptureStderr();
    OutputDebugStringW(L"99\n");
    OutputDebugStringA("\x83\x47\n");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), U8(u8"99\nエ\n"));
    unsetenv("HALCYRA_DEBUG_OUTPUT");

    lxtest::CaptureDebugOutput(true);
    wchar_t buf[256];
    swprintf_s(buf, L"%d\n", 98);
    OutputDebugStringW(buf);
    OutputDebugStringW(nullptr);
    EXPECT_EQ(lxtest::TakeDebugOutput(), "98\n");
    EXPECT_EQ(lxtest::TakeDebugOutput(), "");
}

// swprintf_s returns the characters written, not counting the terminator. On overflow it returns
// -1 and leaves the buffer as an empty string, and a null buffer also returns -1.
TEST_F(TextTest, SwprintfSFormatsAndRefusesOverflow)
{
    wchar_t buf[256];
    EXPECT_EQ(swprintf_s(buf, 256, L"%d\n", 42), 3);
    EXPECT_STREQ(buf, L"42\n");
    EXPECT_EQ(swprintf_s(buf, L"%d", -7), 2) << "array form";
    EXPECT_STREQ(buf, L"-7");
    wchar_t small[4];
    EXPECT_EQ(swprintf_s(small, L"%d", 123456), -1);
    EXPECT_STREQ(small, L"");
    EXPECT_EQ(swprintf_s(nullptr, 4, L"x"), -1);
}

TEST_F(TextTest, FopenSOpensWithWindowsResults)
{
    const TempFolder folder("fopen-s");
    const std::string path = (folder.Path() / "score.txt").string();
    // f starts as a non-null value, so the check below proves fopen_s wrote it.
    FILE* f = reinterpret_cast<FILE*>(1);
    ASSERT_EQ(fopen_s(&f, path.c_str(), "w"), 0);
    ASSERT_NE(f, nullptr);
    fprintf(f, "%d", 43);
    fclose(f);

    ASSERT_EQ(fopen_s(&f, path.c_str(), "rt"), 0);
    char text[8] = {};
    // Eight bytes are asked for but only two exist in the file.
    EXPECT_EQ(fread(text, 1, sizeof(text), f), 2u);
    EXPECT_STREQ(text, "43");
    fclose(f);
    std::remove(path.c_str());

    // f is reset to non-null so that the failure check shows fopen_s clears it.
    f = reinterpret_cast<FILE*>(1);
    EXPECT_EQ(fopen_s(&f, path.c_str(), "r"), ENOENT);
    EXPECT_EQ(f, nullptr) << "the stream is null on failure";
    // A null stream pointer, a null path and the unknown mode "q" each return EINVAL.
    EXPECT_EQ(fopen_s(nullptr, path.c_str(), "r"), EINVAL);
    EXPECT_EQ(fopen_s(&f, nullptr, "r"), EINVAL);
    EXPECT_EQ(fopen_s(&f, path.c_str(), "q"), EINVAL);
}

} // namespace
