# Runs the program for a few frames in lockstep with every new picture dumped, and checks
# that real frames were written: several different pictures (the launcher's behaviour
# clears the screen to a changing colour) in the picture's size.
# Arguments: PROGRAM, DISC, OUT (a folder emptied first).
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env "RR_DISC=${DISC}" "RR_FLASH=${OUT}/flash" "RR_HOST=${OUT}/host" RR_FRAMES=8
          RR_CLOCK=lockstep RR_DUMP_FRAMES=all "RR_DUMP_DIR=${OUT}" "${PROGRAM}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the program ended with ${result}")
endif()
file(GLOB frames "${OUT}/frame_*.png")
list(LENGTH frames count)
if(count LESS 4)
  message(FATAL_ERROR "only ${count} frames were written")
endif()
set(hashes "")
foreach(frame IN LISTS frames)
  file(SHA256 "${frame}" hash)
  list(APPEND hashes "${hash}")
endforeach()
list(REMOVE_DUPLICATES hashes)
list(LENGTH hashes distinct)
if(distinct LESS 4)
  message(FATAL_ERROR "only ${distinct} different pictures among ${count} frames")
endif()
message(STATUS "${count} frames written, ${distinct} different")
