// recognition/ansi_code_page.h: code page 936 through iconv, as on a Chinese system.
#include "recognition/ansi_code_page.h"
#include "tests/fakes/cp936.h"

std::u16string AnsiToUtf16(std::string_view text) { return Cp936ToUtf16(text); }
std::string Utf16ToAnsi(std::u16string_view text) { return Utf16ToCp936(text); }
