// UTF-8 <-> UTF-16 for the suggestion request and reply (the service speaks
// UTF-8; the pad's texts go through UTF-16 to and from the ANSI code page).
#pragma once
#include <optional>
#include <string>
#include <string_view>

// Nothing when `text` is not well-formed UTF-8 (overlong forms, surrogates,
// code points above U+10FFFF, cut-off sequences).
std::optional<std::u16string> Utf8ToUtf16(std::string_view text);
// A lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

// The number of code points in well-formed UTF-16 (a pair counts once).
std::size_t CodePointCount(std::u16string_view text);
// The last code point of `text` (one unit, or a surrogate pair), empty for
// empty text.
std::u16string LastCodePoint(std::u16string_view text);
