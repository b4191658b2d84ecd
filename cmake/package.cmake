# The Windows package (windows tree only): lanjian.exe, lanjian-pad.exe,
# lanjian-recognizer.exe, the model and README.txt in one zip, made by CPack:
#   cpack --config build/windows/CPackConfig.cmake   (scripts/package does it)
# The model is the copy the service's build puts beside lanjian-recognizer.exe
# (trained by the native tree).
if(NOT WIN32 OR LANJIAN_FUZZ)
  return()
endif()

# README.txt names the service's address and the launcher's bound on its
# start (as launcher/launcher.h sets it).
string(REGEX REPLACE "^http://([^/]+).*$" "\\1" ADDRESS "${LANJIAN_SERVICE_URL}")
file(STRINGS "${PROJECT_SOURCE_DIR}/launcher/launcher.h" start_line REGEX "kServiceStartSeconds = [0-9]+")
string(REGEX REPLACE ".*kServiceStartSeconds = ([0-9]+).*" "\\1" START_SECONDS "${start_line}")
# Windows line ends and a UTF-8 signature, so that Notepad shows the Chinese
# text on any system.
file(READ "${PROJECT_SOURCE_DIR}/package/README.txt.in" readme_body)
string(CONFIGURE "${readme_body}" readme_body @ONLY)
string(ASCII 239 187 191 utf8_signature)
file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/package/README.txt" CONTENT "${utf8_signature}${readme_body}"
     NEWLINE_STYLE CRLF)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/package/README.txt.in")

install(TARGETS lanjian lanjian-pad RUNTIME DESTINATION .)
if(TARGET lanjian-recognizer)
  install(TARGETS lanjian-recognizer RUNTIME DESTINATION .)
  install(FILES "${CMAKE_BINARY_DIR}/lanjian-ours.model" DESTINATION .)
else()
  message(STATUS "package: this tree builds no lanjian-recognizer.exe; scripts/package will refuse to package")
endif()
install(FILES "${CMAKE_BINARY_DIR}/package/README.txt" DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME lanjian)
set(CPACK_PACKAGE_FILE_NAME lanjian-windows-x64)
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_SOURCE_DIR}/build/dist")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_SYSTEM_NAME windows-x64)
include(CPack)
