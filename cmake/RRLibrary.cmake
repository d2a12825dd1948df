# rr_library(NAME [RECURSE] DEPS a b ...)
# One static library per folder, built from every .cpp in it (sub-folders too with RECURSE).
function(rr_library name)
  cmake_parse_arguments(RR "RECURSE" "" "DEPS" ${ARGN})
  if(RR_RECURSE)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${RR_DEPS})
endfunction()

# The sanitizer build compiles the test programs' own files lighter than the libraries
# (RR_SANITIZE_TEST_FLAGS, after the build's flags so that they win): the game's code is what
# the sanitizers are there to check, and it keeps -O1 with both of them in the libraries. A
# test file at -O1 under both sanitizers takes well over twice as long to compile as at -O0
# under the address sanitizer alone (GoogleTest's macros expand into a great deal of code,
# which UBSan instruments and -O1 then optimises), and the test files are most of the build.
# The tests run as fast: the game's time is spent in the libraries. The address sanitizer
# stays on them: a test that writes past its own buffer still fails. Empty, the tests are
# built as the libraries are.
set(RR_SANITIZE_TEST_FLAGS "-O0 -fno-sanitize=undefined" CACHE STRING
    "Compile options of the test programs' own files in the sanitizer build")
function(rr_test_objects target)
  if(RR_SANITIZE AND RR_SANITIZE_TEST_FLAGS)
    separate_arguments(flags UNIX_COMMAND "${RR_SANITIZE_TEST_FLAGS}")
    target_compile_options(${target} PRIVATE ${flags})
  endif()
endfunction()

# rr_test(FOLDER LIBS a b ...): one GoogleTest program per library folder, from tests/<FOLDER>/**.cpp,
# named test_<FOLDER>, or test_<NAME> where the folder is nested; CTest runs it
# one suite at a time, as "<FOLDER or NAME>.<Suite>" (cmake/RRTestSuites.cmake).
function(rr_test folder)
  cmake_parse_arguments(RR "" "TIMEOUT;NAME" "LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  set(target test_${folder})
  if(RR_NAME)
    set(target test_${RR_NAME})
  endif()
  add_executable(${target} ${srcs})
  target_link_libraries(${target} PRIVATE ${RR_LIBS} GTest::gtest GTest::gmock TestSupport)
  rr_test_objects(${target})
  rr_tree_paths(${target} RR_SOURCE_DIR ${CMAKE_SOURCE_DIR})
  # Each suite's time limit only stops a program that makes no progress: a slow machine must
  # never fail a test. TIMEOUT raises it for a folder whose suites run the game for long.
  set(limit 3600)
  if(RR_TIMEOUT AND RR_TIMEOUT GREATER limit)
    set(limit ${RR_TIMEOUT})
  endif()
  string(REGEX REPLACE "^test_" "" prefix ${target})
  rr_discover_suites(${target} PREFIX ${prefix} TIMEOUT ${limit} ENVIRONMENT "RR_LOG=0")
endfunction()
