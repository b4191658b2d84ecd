// The next-character table: for each Han character, the characters that most
// often follow it in words, best first. Made at build time from a word list
// by make_next_table.py and compiled in (next_table_data.cpp in the build
// tree), so every build carries it and nothing is loaded at start-up.
#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace lanjian {

struct NextTable {
  const char16_t* leads;        // sorted
  const std::uint32_t* starts;  // followers of leads[i]: [starts[i], starts[i + 1])
  std::size_t size;             // number of leads
  const char16_t* followers;
};

extern const NextTable kNextTable;

// The followers of `c`, best first (at most ten); empty for a character the
// table does not hold.
std::vector<char32_t> NextCharacters(char32_t c, const NextTable& table = kNextTable);

}  // namespace lanjian
