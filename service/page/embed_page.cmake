# cmake -DPAGE_DIR=<service/page> -DFILES=index.html,page.css,... -DOUT=<page_files_data.cpp> -P embed_page.cmake
# Turns the handwriting page's files into a C++ source, so that both builds
# serve them without reading anything at run time.
set(types_html "text/html; charset=utf-8")
set(types_css "text/css; charset=utf-8")
set(types_js "text/javascript; charset=utf-8")
set(types_svg "image/svg+xml")

string(REPLACE "," ";" FILES "${FILES}")
set(arrays "")
set(entries "")
set(index 0)
foreach(name IN LISTS FILES)
  get_filename_component(extension "${name}" LAST_EXT)
  string(SUBSTRING "${extension}" 1 -1 extension)
  if(NOT DEFINED types_${extension})
    message(FATAL_ERROR "embed_page.cmake: no content type for ${name}")
  endif()
  file(READ "${PAGE_DIR}/${name}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  # One line of C++ per line of the file.
  string(REPLACE "0x0a," "0x0a,\n    " bytes "${bytes}")
  if(name STREQUAL "index.html")
    set(path "/")
  else()
    set(path "/${name}")
  endif()
  string(APPEND arrays "// ${name}, ${size} bytes\nconst unsigned char kFile${index}[] = {\n    ${bytes}\n};\n")
  string(APPEND entries "    {\"${path}\", \"${types_${extension}}\", kFile${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()

file(WRITE "${OUT}.tmp" "// Made by service/page/embed_page.cmake from service/page: do not edit.
#include \"service/page_files.h\"

namespace lanjian {
namespace {

${arrays}
}  // namespace

const EmbeddedPageFile kEmbeddedPageFiles[] = {
${entries}};
const std::size_t kEmbeddedPageFileCount = ${index};

}  // namespace lanjian
")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
