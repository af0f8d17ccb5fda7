# halvarn_add_test(NAME SOURCES ... [LIBS ...] [DISPLAY] [TIMEOUT s] [SUITES suite ...]
# [SOFTWARE_SUITES suite ...]): one GoogleTest executable registered with CTest.
# SUITES splits a long executable into CTest entries that `ctest -j` runs side by side: one
# entry NAME.SUITE for each listed GoogleTest suite (its parameterized instances included), and
# NAME.rest for the cases of every other suite, so a suite added to the source but not to the
# list still runs. With DISPLAY, each entry has an Xvfb server of its own. SOFTWARE_SUITES
# adds an entry NAME.SUITE.software for each suite listed, run on the software device
# (HALVARN_RENDERER=software) where every other entry runs on OpenGL.
# DISPLAY marks tests that need an X display: each runs on an Xvfb server of its own, so any
# `ctest -j` is safe. A test added with add_test that needs a display runs its command under
# ${HALVARN_OWN_DISPLAY} and takes ${HALVARN_DISPLAY_ENVIRONMENT} the same way.
set(HALVARN_OWN_DISPLAY "${CMAKE_CURRENT_LIST_DIR}/run_on_own_display.sh")
# Mesa's software OpenGL on the virtual server, and Qt on X11 even from a Wayland session.
# There the automatic choice would be the software device: the executables are held to the
# OpenGL device, and the software entries (SOFTWARE_SUITES) ask for the other.
set(HALVARN_DISPLAY_ENVIRONMENT "QT_QPA_PLATFORM=xcb;LIBGL_ALWAYS_SOFTWARE=1;HALVARN_RENDERER=opengl")

# The sanitized build's leak checker ignores leaks that lie wholly in system libraries
# (see lsan.supp); a leak with a frame of ours is still an error.
set(HALVARN_SANITIZER_ENVIRONMENT "")
if(HALVARN_SANITIZE)
  set(HALVARN_SANITIZER_ENVIRONMENT
    "ASAN_OPTIONS=detect_leaks=1:verify_asan_link_order=0"
    "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp"
    "UBSAN_OPTIONS=print_stacktrace=1")
  # Mesa unloads its software driver when the display closes, and with it the globals that
  # hold the driver's caches: the leak checker at exit then sees those as leaks in a library
  # it can no longer name, so no suppression can match them. Loaded from the start, the
  # driver stays until the end and its caches stay reachable (and so the link order check
  # above is off: the driver comes before the sanitizer's runtime but defines none of its
  # functions). Every test gets it, not only those on an Xvfb of their own: the Weston tests'
  # clients load the same driver through EGL, on Wayland and on Xwayland.
  find_file(HALVARN_MESA_SOFTWARE_DRIVER swrast_dri.so
    PATHS "/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/dri" /usr/lib64/dri /usr/lib/dri NO_DEFAULT_PATH)
  if(HALVARN_MESA_SOFTWARE_DRIVER)
    list(APPEND HALVARN_SANITIZER_ENVIRONMENT "LD_PRELOAD=${HALVARN_MESA_SOFTWARE_DRIVER}")
  endif()
endif()

function(halvarn_add_test name)
  cmake_parse_arguments(ARG "DISPLAY" "TIMEOUT" "SOURCES;LIBS;SUITES;SOFTWARE_SUITES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  set(environment
    "HALVARN_BIN_DIR=${CMAKE_BINARY_DIR}/bin"
    "HALVARN_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    "HALVARN_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data"
    ${HALVARN_SANITIZER_ENVIRONMENT})
  set(launcher)
  set(labels core)
  if(ARG_DISPLAY)
    set(launcher "${HALVARN_OWN_DISPLAY}")
    set(labels display)
    list(APPEND environment ${HALVARN_DISPLAY_ENVIRONMENT})
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  # Entry name and filter pairs; a filter of "" runs every case.
  set(entries ${name} "")
  if(ARG_SUITES)
    set(entries)
    set(others)
    foreach(suite IN LISTS ARG_SUITES)
      # A parameterized suite's cases are named INSTANCES/SUITE.CASE/N.
      list(APPEND entries ${name}.${suite} "${suite}.*:*/${suite}.*")
      list(APPEND others "${suite}.*:*/${suite}.*")
    endforeach()
    list(JOIN others ":" others)
    list(APPEND entries ${name}.rest "-${others}")
  endif()
  while(entries)
    list(POP_FRONT entries entry filter)
    set(filter_argument)
    if(filter)
      set(filter_argument "--gtest_filter=${filter}")
    endif()
    add_test(NAME ${entry} COMMAND ${launcher} $<TARGET_FILE:${name}> ${filter_argument})
    set_tests_properties(${entry} PROPERTIES LABELS "${labels}" TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "${environment}")
  endwhile()
  foreach(suite IN LISTS ARG_SOFTWARE_SUITES)
    add_test(NAME ${name}.${suite}.software
      COMMAND ${launcher} $<TARGET_FILE:${name}> "--gtest_filter=${suite}.*:*/${suite}.*")
    set_tests_properties(${name}.${suite}.software PROPERTIES LABELS "${labels}" TIMEOUT ${ARG_TIMEOUT}
      ENVIRONMENT "${environment};HALVARN_RENDERER=software")
  endforeach()
endfunction()
