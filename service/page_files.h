// The handwriting page's files (service/page), compiled in at build time by
// page/embed_page.cmake: served at "/" (index.html) and "/<name>".
#pragma once
#include <cstddef>
#include <string_view>

namespace lanjian {

struct EmbeddedPageFile {
  const char* path;
  const char* contentType;
  const unsigned char* data;
  std::size_t size;
};

extern const EmbeddedPageFile kEmbeddedPageFiles[];
extern const std::size_t kEmbeddedPageFileCount;

struct PageFile {
  std::string_view contentType;
  std::string_view body;
};

// The file served at `path`; false when there is none.
bool FindPageFile(std::string_view path, PageFile* file);

// What every page reply carries: nothing but this service's own files runs or
// loads, and no other site may frame the page.
inline constexpr const char* kPageContentSecurityPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self'; connect-src 'self'; "
    "font-src 'self'; object-src 'none'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

}  // namespace lanjian
