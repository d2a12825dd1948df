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

# rr_test(FOLDER LIBS a b ... [TIMEOUT seconds] [ONE_PROCESS suite ...]): one GoogleTest program
# per library folder, from tests/<FOLDER>/**.cpp, named test_<FOLDER>, or test_<NAME> where the
# folder is nested (tools/samplerace). ctest runs each of its tests in a process of its own,
# except the ONE_PROCESS suites: those share one game between their tests
# (tests/Main/Support/SharedGame.h), so each runs whole in one process, as one test named after
# the suite.
function(rr_test folder)
  cmake_parse_arguments(RR "" "TIMEOUT;NAME" "LIBS;ONE_PROCESS" ${ARGN})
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
  rr_tree_paths(${target} RR_SOURCE_DIR ${CMAKE_SOURCE_DIR})
  # TIMEOUT: a longer limit for every test of the folder, where some run the game for minutes.
  set(limit)
  if(RR_TIMEOUT)
    set(limit TIMEOUT ${RR_TIMEOUT})
  endif()
  set(filter)
  if(RR_ONE_PROCESS)
    list(JOIN RR_ONE_PROCESS ".*:" suites)
    set(filter TEST_FILTER "-${suites}.*")
  endif()
  gtest_discover_tests(${target} WORKING_DIRECTORY ${CMAKE_BINARY_DIR} DISCOVERY_TIMEOUT 60 ${filter}
                       PROPERTIES ENVIRONMENT "RR_LOG=0" ${limit})
  foreach(suite IN LISTS RR_ONE_PROCESS)
    add_test(NAME ${suite} COMMAND ${target} --gtest_filter=${suite}.* WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    # A suite renamed away from the list would otherwise pass having run nothing.
    set_tests_properties(${suite} PROPERTIES ENVIRONMENT "RR_LOG=0" ${limit}
                         FAIL_REGULAR_EXPRESSION "\\[==========\\] 0 tests from")
  endforeach()
endfunction()
