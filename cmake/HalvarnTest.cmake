# halvarn_add_test(NAME SOURCES ... [LIBS ...] [DISPLAY]): one GoogleTest executable registered with CTest.
# DISPLAY marks tests that need an X display (scripts/test runs CTest under Xvfb).
function(halvarn_add_test name)
  cmake_parse_arguments(ARG "DISPLAY" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  add_test(NAME ${name} COMMAND ${name})
  set(labels core)
  if(ARG_DISPLAY)
    set(labels display)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${labels}" TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "HALVARN_BIN_DIR=${CMAKE_BINARY_DIR}/bin;HALVARN_SOURCE_DIR=${CMAKE_SOURCE_DIR};HALVARN_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data")
endfunction()
