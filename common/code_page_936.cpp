#include "common/code_page_936.h"

#include <iconv.h>

#include <cstddef>

namespace lanjian {

CodePage936::CodePage936() {
  iconv_t converter = iconv_open("CP936", "UTF-32LE");
  converter_ = converter == reinterpret_cast<iconv_t>(-1) ? nullptr : converter;
}

CodePage936::~CodePage936() {
  if (converter_ != nullptr) iconv_close(static_cast<iconv_t>(converter_));
}

bool CodePage936::Encodes(char32_t codePoint) {
  if (converter_ == nullptr) return false;
  const iconv_t converter = static_cast<iconv_t>(converter_);
  const unsigned char in[4] = {static_cast<unsigned char>(codePoint & 0xff),
                               static_cast<unsigned char>((codePoint >> 8) & 0xff), 0, 0};
  char out[8];
  char* inPtr = reinterpret_cast<char*>(const_cast<unsigned char*>(in));
  std::size_t inLeft = sizeof in;
  char* outPtr = out;
  std::size_t outLeft = sizeof out;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);  // fresh shift state
  return iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0;
}

}  // namespace lanjian
