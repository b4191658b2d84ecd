#include "training/dataset/gb2312.h"

#include <iconv.h>

#include <cstdint>

namespace lanjian::dataset {
namespace {

constexpr int kFirstHanziRow = 16;
constexpr int kLastLevel1Row = 55;
constexpr int kLastHanziRow = 87;

// Decodes one two-byte GB2312 code; false for an unassigned cell.
bool DecodeCode(iconv_t toUtf32, const char code[2], char32_t* character) {
  iconv(toUtf32, nullptr, nullptr, nullptr, nullptr);  // fresh shift state
  char* inPtr = const_cast<char*>(code);
  std::size_t inLeft = 2;
  unsigned char out[8];
  char* outPtr = reinterpret_cast<char*>(out);
  std::size_t outLeft = sizeof out;
  if (iconv(toUtf32, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0 ||
      sizeof out - outLeft != 4) {
    return false;
  }
  *character = static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | static_cast<std::uint32_t>(out[3]) << 24);
  return true;
}

// Empty when the C library has no GB2312 converter (see Gb2312Available).
std::vector<char32_t> DecodeRows(int firstRow, int lastRow) {
  std::vector<char32_t> result;
  const iconv_t toUtf32 = iconv_open("UTF-32LE", "GB2312");
  if (toUtf32 == reinterpret_cast<iconv_t>(-1)) return result;
  for (int row = firstRow; row <= lastRow; ++row) {
    for (int cell = 1; cell <= 94; ++cell) {
      const char code[2] = {static_cast<char>(0xA0 + row), static_cast<char>(0xA0 + cell)};
      char32_t character = 0;
      if (DecodeCode(toUtf32, code, &character)) result.push_back(character);  // row 55 ends early
    }
  }
  iconv_close(toUtf32);
  return result;
}

}  // namespace

const std::vector<char32_t>& Gb2312Level1() {
  static const std::vector<char32_t> level1 = DecodeRows(kFirstHanziRow, kLastLevel1Row);
  return level1;
}

const std::vector<char32_t>& Gb2312Hanzi() {
  static const std::vector<char32_t> all = DecodeRows(kFirstHanziRow, kLastHanziRow);
  return all;
}

bool Gb2312Available(std::string* error) {
  if (Gb2312Level1().size() == kLevel1Count && Gb2312Hanzi().size() == kHanziCount) return true;
  *error = "the C library cannot decode GB2312 (are the gconv modules installed?)";
  return false;
}

}  // namespace lanjian::dataset
