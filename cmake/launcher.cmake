# lanjian.exe, the launcher (launcher/): *_win32.cpp files are its Win32 side
# and go only into the exe; the rest is portable and is tested natively
# against a fake of launcher/launcher_platform.h.
file(GLOB launcher_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/launcher/*.cpp")
set(launcher_core_sources "")
set(launcher_win32_sources "")
foreach(file IN LISTS launcher_sources)
  if(file MATCHES "_win32\\.cpp$")
    list(APPEND launcher_win32_sources "${file}")
  else()
    list(APPEND launcher_core_sources "${file}")
  endif()
endforeach()

add_library(lanjian_launcher_core STATIC ${launcher_core_sources})
target_link_libraries(lanjian_launcher_core PUBLIC lanjian_core)

if(WIN32)
  add_executable(lanjian WIN32 ${launcher_win32_sources})
  target_link_libraries(lanjian PRIVATE lanjian_launcher_core ws2_32 shell32 iphlpapi)
  target_compile_definitions(lanjian PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 UNICODE _UNICODE)
  set_target_properties(lanjian PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
endif()
