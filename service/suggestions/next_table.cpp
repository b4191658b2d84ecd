#include "service/suggestions/next_table.h"

#include <algorithm>

namespace lanjian {

std::vector<char32_t> NextCharacters(char32_t c, const NextTable& table) {
  std::vector<char32_t> next;
  if (c > 0xffff) return next;
  const char16_t* end = table.leads + table.size;
  const char16_t* found = std::lower_bound(table.leads, end, static_cast<char16_t>(c));
  if (found == end || *found != c) return next;
  const std::size_t i = static_cast<std::size_t>(found - table.leads);
  for (std::uint32_t f = table.starts[i]; f < table.starts[i + 1]; ++f) next.push_back(table.followers[f]);
  return next;
}

}  // namespace lanjian
