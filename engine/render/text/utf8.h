// Walking UTF-8 text by code point: a byte 10xxxxxx continues the code point before it. Plain
// functions, any thread.
#pragma once

#include <cstddef>
#include <string_view>

namespace stagehand {

// "…", where a shortened text goes on.
inline constexpr const char* kEllipsis = "\xE2\x80\xA6";

inline bool continuesCodePoint(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The number of code points that start in the text's first `bytes` bytes (all of it by default).
inline std::size_t codePointCount(std::string_view utf8,
                                  std::size_t bytes = std::string_view::npos) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < bytes && i < utf8.size(); ++i)
        n += continuesCodePoint(utf8[i]) ? 0 : 1;
    return n;
}

}  // namespace stagehand
