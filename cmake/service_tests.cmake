# Test programs of the service side, each named after the folder it tests:
#   tests/common/         common_tests         natively (also under the sanitizers) and under Wine
#   tests/engine/zinnia/  engine_zinnia_tests  natively (also under the sanitizers)
#   tests/engine/ours/    engine_ours_tests    natively, with the model the build trains
#   tests/training/       training_tests       natively, in trees that train
#   tests/service/        service_tests        natively (also under the sanitizers) and, the
#                                              portable part, under Wine
# Benchmarks are programs beside what they measure (engine/bench, service/bench).
if(NOT LANJIAN_SERVICE OR NOT gtest_targets)
  return()
endif()

if(WIN32)
  # The tests that need no Linux: the shared helpers, and the HTTP front over
  # Winsock, the exchange, the ink parser and the log. (The program itself is
  # tested under Wine by tests/e2e/test_service_windows.py.)
  file(GLOB common_test_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/common/*.cpp")
  add_executable(common_tests ${common_test_sources})
  target_link_libraries(common_tests PRIVATE lanjian_common ${gtest_targets})
  add_executable(service_tests
      "${PROJECT_SOURCE_DIR}/tests/service/http_server_test.cpp"
      "${PROJECT_SOURCE_DIR}/tests/service/protocol_test.cpp"
      "${PROJECT_SOURCE_DIR}/tests/service/ink_parser_test.cpp"
      "${PROJECT_SOURCE_DIR}/tests/service/request_log_test.cpp"
      "${PROJECT_SOURCE_DIR}/tests/service/metrics_test.cpp"
      "${PROJECT_SOURCE_DIR}/tests/service/request_limits_test.cpp"
      "${PROJECT_SOURCE_DIR}/tests/service/support/loopback_client.cpp")
  target_link_libraries(service_tests PRIVATE lanjian_service lanjian_core lanjian_boost_headers ws2_32
                        ${gtest_targets})
  foreach(suite common_tests service_tests)
    set_target_properties(${suite} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
    add_test(NAME ${suite} COMMAND ${wine_run} $<TARGET_FILE:${suite}> WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}")
    set_tests_properties(${suite} PROPERTIES TIMEOUT 600)
  endforeach()
  return()
endif()

# Quick portable suites, worth running again under the sanitizers.
file(GLOB common_test_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/common/*.cpp")
add_executable(common_tests ${common_test_sources})
target_link_libraries(common_tests PRIVATE lanjian_common ${gtest_targets})

file(GLOB zinnia_test_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/engine/zinnia/*.cpp")
add_executable(engine_zinnia_tests ${zinnia_test_sources})
target_link_libraries(engine_zinnia_tests PRIVATE lanjian_engine_zinnia ${gtest_targets})

file(GLOB service_test_sources CONFIGURE_DEPENDS
     "${PROJECT_SOURCE_DIR}/tests/service/*.cpp" "${PROJECT_SOURCE_DIR}/tests/service/support/*.cpp")
add_executable(service_tests ${service_test_sources})
target_link_libraries(service_tests PRIVATE lanjian_service lanjian_core ${gtest_targets})
target_compile_definitions(service_tests PRIVATE LANJIAN_RECOGNIZER_PATH="$<TARGET_FILE:lanjian-recognizer>")
add_dependencies(service_tests lanjian-recognizer)

foreach(suite common_tests engine_zinnia_tests service_tests)
  set_target_properties(${suite} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  add_test(NAME ${suite} COMMAND ${suite})
  set_tests_properties(${suite} PROPERTIES LABELS "sanitize" TIMEOUT 600)
endforeach()

# Two instances behind nginx with deploy/nginx-lanjian.conf, and the systemd
# unit checked by systemd-analyze (about 5 s).
add_test(NAME service_balancing
         COMMAND /usr/bin/python3 -m pytest -q -p no:cacheprovider
                 "${PROJECT_SOURCE_DIR}/tests/deploy/test_balancing.py"
         WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}")
set_tests_properties(service_balancing PROPERTIES TIMEOUT 120
    ENVIRONMENT "LANJIAN_RECOGNIZER=$<TARGET_FILE:lanjian-recognizer>")

# The next-character table's builder (service/suggestions) on small word lists.
add_test(NAME next_table_builder
         COMMAND /usr/bin/python3 -m pytest -q -p no:cacheprovider
                 "${PROJECT_SOURCE_DIR}/tests/service/test_next_table_builder.py"
         WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}")
set_tests_properties(next_table_builder PROPERTIES TIMEOUT 60)

# The suites that need the trained model (trees that set LANJIAN_TRAIN_MODEL=OFF
# do not train).
if(NOT TARGET ours_model)
  return()
endif()
set(ours_model_file "${CMAKE_BINARY_DIR}/lanjian-ours.model")
file(GLOB ours_test_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/engine/ours/*.cpp")
add_executable(engine_ours_tests ${ours_test_sources} "${PROJECT_SOURCE_DIR}/tests/service/support/child_process.cpp")
target_link_libraries(engine_ours_tests PRIVATE lanjian_engine_ours lanjian_training ${gtest_targets})
# The program test starts the service.
target_compile_definitions(engine_ours_tests PRIVATE LANJIAN_OURS_MODEL="${ours_model_file}"
                           LANJIAN_RECOGNIZER_PATH="$<TARGET_FILE:lanjian-recognizer>")
add_dependencies(engine_ours_tests ours_model lanjian-recognizer)

file(GLOB training_test_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/training/*.cpp")
add_executable(training_tests ${training_test_sources})
target_link_libraries(training_tests PRIVATE lanjian_training ${gtest_targets})
add_dependencies(training_tests hanzi_writer_data)

foreach(suite engine_ours_tests training_tests)
  set_target_properties(${suite} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  add_test(NAME ${suite} COMMAND ${suite})
  set_tests_properties(${suite} PROPERTIES TIMEOUT 600)
endforeach()
# The handwriting page in headless Chromium against the service and the
# trained model (about 20 s).
add_test(NAME service_page
         COMMAND /usr/bin/python3 -m pytest -q -p no:cacheprovider "${PROJECT_SOURCE_DIR}/tests/service/page"
         WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}")
set_tests_properties(service_page PROPERTIES TIMEOUT 120 ENVIRONMENT
    "LANJIAN_RECOGNIZER=$<TARGET_FILE:lanjian-recognizer>;LANJIAN_OURS_MODEL=${ours_model_file}")
# The networks the model is built with are the files their committed
# checksums were taken of (the list is the build's, in training/).
set(ours_network_sums "")
foreach(network IN LISTS LANJIAN_OURS_NETWORKS)
  get_filename_component(network_name "${network}" NAME)
  list(APPEND ours_network_sums "${network_name}.sha256")
endforeach()
add_test(NAME ours_network_checksum COMMAND sha256sum --check --strict ${ours_network_sums}
         WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}/training/data")
