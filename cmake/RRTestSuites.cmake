# rr_discover_suites(TARGET PREFIX <name> [TIMEOUT <s>] [ENVIRONMENT <k=v>...])
# Registers a GoogleTest program with CTest as one test per test suite ("<name>.<Suite>",
# run as --gtest_filter=<Suite>.*), found by listing the program after each build. One process
# per suite rather than per test case: a sanitizer test process spends a good part of a second
# starting and leaving (its globals registered and poisoned, the leak scan at exit), which a
# thousand suites pay instead of four thousand test cases. The cases of a suite share the
# process as they share a fixture, so each one leaves the process as it found it.
function(rr_discover_suites target)
  cmake_parse_arguments(RR "" "PREFIX;TIMEOUT" "ENVIRONMENT" ${ARGN})
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites")
  set(listed "${base}.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D "PROGRAM=$<TARGET_FILE:${target}>" -D "OUT=${listed}" -D "PREFIX=${RR_PREFIX}"
            -D "WORKDIR=${CMAKE_BINARY_DIR}" -D "TIMEOUT=${RR_TIMEOUT}" -D "ENVIRONMENT=${RR_ENVIRONMENT}"
            -P ${CMAKE_SOURCE_DIR}/cmake/RRTestSuitesList.cmake
    BYPRODUCTS ${listed}
    VERBATIM)
  file(WRITE "${base}_include.cmake"
"if(EXISTS \"${listed}\")
  include(\"${listed}\")
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()
