# The committed fuzz corpora (tests/fuzz/corpus/<target>/) replayed as ctest
# cases of the native tree: each fuzz target's LLVMFuzzerTestOneInput linked
# with a small main that reads the files, built by the ordinary compiler.
# Target fuzz_corpus_replays builds them all (the sanitizer trees use it).
include("${PROJECT_SOURCE_DIR}/cmake/fuzz_libraries.cmake")
add_custom_target(fuzz_corpus_replays)
file(GLOB fuzz_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/fuzz/*_fuzz.cpp")
foreach(source IN LISTS fuzz_sources)
  get_filename_component(name "${source}" NAME_WE)
  set(corpus "${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/${name}")
  if(NOT IS_DIRECTORY "${corpus}")
    message(FATAL_ERROR "${source} has no committed corpus in ${corpus}")
  endif()
  lanjian_fuzz_library(${name} library)
  if(library AND NOT TARGET ${library})
    continue()
  endif()
  add_executable(${name}_replay "${source}" "${PROJECT_SOURCE_DIR}/tests/fuzz/corpus_replay_main.cpp")
  target_link_libraries(${name}_replay PRIVATE lanjian_core ${library})
  set_target_properties(${name}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  add_dependencies(fuzz_corpus_replays ${name}_replay)
  add_test(NAME ${name}_corpus COMMAND ${name}_replay "${corpus}")
  set_tests_properties(${name}_corpus PROPERTIES LABELS "sanitize")
endforeach()
