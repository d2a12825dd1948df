# rr_tree_paths(TARGET NAME VALUE [NAME VALUE ...])
# Gives a test, benchmark or fuzz program the places it reads (the source tree, the sample
# disc, a tool's program): each NAME becomes a macro that the program's files use as a
# `const char*` (tests/Support/TreePath.h). The absolute paths live in one generated file per
# program, never on a compiler command line, so every other object is the same in any
# checkout folder and the compiler cache serves it. VALUE may hold generator expressions
# ($<TARGET_FILE:tool>). Called several times for one target, the places add up.
function(rr_tree_paths target)
  set(args ${ARGN})
  list(LENGTH args n)
  math(EXPR odd "${n} % 2")
  if(n EQUAL 0 OR odd)
    message(FATAL_ERROR "rr_tree_paths(${target}): NAME VALUE pairs expected")
  endif()
  get_target_property(known ${target} RR_TREE_PATH_NAMES)
  if(NOT known)
    set(known)
    set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target}_tree_paths.cpp)
    # The entries are the target's property, read when the build files are generated, so
    # that places added by later calls land in the same file.
    file(GENERATE OUTPUT ${generated} CONTENT
"// Written by the build (cmake/RRTreePaths.cmake): where ${target} finds its files.
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
struct Place {
    const char* name;
    const char* path;
};
const Place kPlaces[] = {
$<JOIN:$<TARGET_GENEX_EVAL:${target},$<TARGET_PROPERTY:${target},RR_TREE_PATH_ENTRIES>>,
>
};
}  // namespace

extern \"C\" const char* RRTreePath(const char* name) {
    for (const Place& place : kPlaces) {
        if (std::strcmp(place.name, name) == 0) return place.path;
    }
    std::fprintf(stderr, \"${target}: the build gave no place named %s\\n\", name);
    std::abort();
}
")
    target_sources(${target} PRIVATE ${generated})
    target_compile_options(${target} PRIVATE "SHELL:-include ${CMAKE_SOURCE_DIR}/tests/Support/TreePath.h")
  endif()
  while(args)
    list(POP_FRONT args name value)
    if(name IN_LIST known)
      message(FATAL_ERROR "rr_tree_paths(${target}): ${name} given twice")
    endif()
    list(APPEND known ${name})
    set_property(TARGET ${target} APPEND PROPERTY RR_TREE_PATH_ENTRIES "    {\"${name}\", \"${value}\"},")
    target_compile_definitions(${target} PRIVATE "${name}=RRTreePath(\"${name}\")")
  endwhile()
  set_target_properties(${target} PROPERTIES RR_TREE_PATH_NAMES "${known}")
endfunction()
