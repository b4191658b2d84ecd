# libFuzzer targets: tests/fuzz/<name>_fuzz.cpp, built with clang when
# LANJIAN_FUZZ is on (preset "fuzz"). Each links the pad's portable code and
# the library its name names (cmake/fuzz_libraries.cmake).
include("${PROJECT_SOURCE_DIR}/cmake/fuzz_libraries.cmake")
file(GLOB fuzz_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/fuzz/*_fuzz.cpp")
foreach(source IN LISTS fuzz_sources)
  get_filename_component(name "${source}" NAME_WE)
  lanjian_fuzz_library(${name} library)
  if(library AND NOT TARGET ${library})
    continue()
  endif()
  add_executable(${name} "${source}")
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE lanjian_core ${library})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/fuzz")
endforeach()
