// The GB2312 hanzi, decoded from the code table through the C library's iconv
// rather than kept as data.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace lanjian::dataset {

constexpr std::size_t kLevel1Count = 3755;
constexpr std::size_t kHanziCount = 6763;

// False with a message when the C library cannot decode GB2312: the lists
// below are then empty. Programs ask this once before using them.
bool Gb2312Available(std::string* error);

// Level 1 (rows 16 to 55, the 3755 common hanzi), in code order.
const std::vector<char32_t>& Gb2312Level1();

// Levels 1 and 2 (rows 16 to 87, all 6763 hanzi), in code order.
const std::vector<char32_t>& Gb2312Hanzi();

}  // namespace lanjian::dataset
