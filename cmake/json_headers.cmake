# lanjian_json_headers: nlohmann/json (header-only, Debian's
# nlohmann-json3-dev) for the pad's reading of the service's JSON replies.
# The MinGW cross build must not see the Linux system include folder, so it
# gets a folder of its own holding only nlohmann/.
if(TARGET lanjian_json_headers)
  return()
endif()
add_library(lanjian_json_headers INTERFACE)
if(WIN32 AND CMAKE_CROSSCOMPILING)
  find_path(LANJIAN_JSON_INCLUDE_DIR nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
            REQUIRED)
  set(json_only "${CMAKE_BINARY_DIR}/json-headers")
  file(MAKE_DIRECTORY "${json_only}")
  file(CREATE_LINK "${LANJIAN_JSON_INCLUDE_DIR}/nlohmann" "${json_only}/nlohmann" SYMBOLIC)
  target_include_directories(lanjian_json_headers SYSTEM INTERFACE "${json_only}")
else()
  find_package(nlohmann_json 3 REQUIRED)
  target_link_libraries(lanjian_json_headers INTERFACE nlohmann_json::nlohmann_json)
endif()
