// Checking a zinnia model file before the library opens it. The library
// trusts the character count in the file's header (it allocates that many
// entries at once: a damaged count ends in std::bad_alloc) and walks each
// entry's feature list until its end marker without looking at the file's
// end. This walks the same layout with bounds checks first.
#pragma once
#include <string>
#include <string_view>

namespace lanjian {

// The layout, little-endian: a 32-bit magic number (0x0ef71821 xor the file's
// size), a 32-bit version (1), a 32-bit character count, then per character
// 16 bytes of UTF-8 value (NUL-padded), a 32-bit float bias and feature nodes
// of 8 bytes (32-bit index, 32-bit float) ending with index -1; nothing after.
// True when `bytes` is such a file; otherwise false and a short reason.
bool CheckZinniaModel(std::string_view bytes, std::string* problem);

}  // namespace lanjian
