# lanjian_boost_headers: Boost.Beast and Boost.Asio, header-only, from
# Debian's libboost-dev. The MinGW cross build must not see the Linux system
# include folder, so it gets a folder of its own holding only boost/.
if(TARGET lanjian_boost_headers)
  return()
endif()
add_library(lanjian_boost_headers INTERFACE)
if(WIN32 AND CMAKE_CROSSCOMPILING)
  find_path(LANJIAN_BOOST_INCLUDE_DIR boost/beast.hpp PATHS /usr/include NO_DEFAULT_PATH
            NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(boost_only "${CMAKE_BINARY_DIR}/boost-headers")
  file(MAKE_DIRECTORY "${boost_only}")
  file(CREATE_LINK "${LANJIAN_BOOST_INCLUDE_DIR}/boost" "${boost_only}/boost" SYMBOLIC)
  target_include_directories(lanjian_boost_headers SYSTEM INTERFACE "${boost_only}")
else()
  find_package(Boost 1.74 REQUIRED)
  target_link_libraries(lanjian_boost_headers INTERFACE Boost::headers)
endif()
if(WIN32)
  # Asio's Windows back end: Winsock and Windows 7's API.
  target_compile_definitions(lanjian_boost_headers INTERFACE _WIN32_WINNT=0x0601)
  target_link_libraries(lanjian_boost_headers INTERFACE ws2_32 mswsock)
endif()
