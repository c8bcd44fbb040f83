// Text conversions of the platform layer: the program's narrow texts are CP932,
// its wide texts are code points in 32-bit wchar_t; Linux wants UTF-8 for file
// names, dialogs and the console.
#pragma once

#include <string>
#include <string_view>

namespace lxplat {

// Decodes CP932 bytes; bytes the code page does not define become U+30FB.
// Sets *invalid when any were met.
std::wstring DecodeCp932(std::string_view bytes, bool* invalid = nullptr);
// Decodes UTF-8; malformed bytes become U+FFFD.
std::wstring DecodeUtf8(std::string_view bytes, bool* invalid = nullptr);

std::string WideToUtf8(std::wstring_view text);
std::string Cp932ToUtf8(std::string_view bytes);

} // namespace lxplat
