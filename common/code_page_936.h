// The platform's own answer to "does code page 936 (GBK) encode this BMP
// code point?": the C library's iconv on Linux (code_page_936.cpp), Windows'
// converter on Windows (code_page_936_win32.cpp). gbk_charset.cpp asks it once
// per code point and keeps the answers.
#pragma once

namespace lanjian {

class CodePage936 {
 public:
  CodePage936();
  ~CodePage936();
  CodePage936(const CodePage936&) = delete;
  CodePage936& operator=(const CodePage936&) = delete;

  // True if the code point (a BMP scalar value) has a code in 936 of its own,
  // not a substitute.
  bool Encodes(char32_t codePoint);

 private:
  void* converter_;  // iconv's handle on Linux; unused on Windows
};

}  // namespace lanjian
