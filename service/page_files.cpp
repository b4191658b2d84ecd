#include "service/page_files.h"

namespace lanjian {

bool FindPageFile(std::string_view path, PageFile* file) {
  for (std::size_t i = 0; i < kEmbeddedPageFileCount; ++i) {
    const EmbeddedPageFile& embedded = kEmbeddedPageFiles[i];
    if (path != embedded.path) continue;
    file->contentType = embedded.contentType;
    file->body = std::string_view(reinterpret_cast<const char*>(embedded.data), embedded.size);
    return true;
  }
  return false;
}

}  // namespace lanjian
