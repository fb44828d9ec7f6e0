#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zavira::dbf {

// The single-byte code pages a dBase file may use, named by its language-driver byte (offset 29).
// Our own tables are written in Windows-1250 (Central European), language driver 0xC8.
enum class CodePage { Cp1250, Cp1252, Cp852, Cp437, Cp850 };

constexpr uint8_t kLanguageDriverCp1250 = 0xC8;

// The code page of a language-driver byte; unknown or 0 (not given) reads as Windows-1250.
CodePage codePageOfLanguageDriver(uint8_t driver);

// Bytes in the code page to UTF-8. Bytes the code page leaves undefined keep their value as a
// code point (as Windows does), so nothing read is ever dropped.
std::string toUtf8(std::string_view bytes, CodePage cp);

// UTF-8 to the code page. Romanian comma-below letters become their cedilla forms (the only ones
// Windows-1250 has); any other character the code page lacks becomes '?'. Malformed UTF-8 bytes
// are taken as Latin-1.
std::string fromUtf8(std::string_view utf8, CodePage cp);

inline bool isAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

}  // namespace zavira::dbf
