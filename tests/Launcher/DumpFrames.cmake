# Runs the program on the lockstep clock with chosen retraces dumped, and checks that real
# frames were written: one picture per retrace asked for, in the picture's size, and
# several different ones (the boot screens move on: the strap reminder, pressed on by the
# input script, the legal screen, the splash films, the start page).
# Arguments: PROGRAM, DISC, SCRIPT (the input script), OUT (a folder emptied first).
set(retraces 60 240 330 420 520 700)
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
string(REPLACE ";" "," dumps "${retraces}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env "RR_DISC=${DISC}" "RR_FLASH=${OUT}/flash" "RR_HOST=${OUT}/host" RR_FRAMES=360
          RR_CLOCK=lockstep "RR_INPUT=${SCRIPT}" "RR_DUMP_FRAMES=${dumps}" "RR_DUMP_DIR=${OUT}" "${PROGRAM}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the program ended with ${result}")
endif()
set(hashes "")
foreach(retrace IN LISTS retraces)
  string(LENGTH "${retrace}" digits)
  math(EXPR pad "6 - ${digits}")
  string(REPEAT "0" ${pad} zeros)
  set(frame "${OUT}/frame_${zeros}${retrace}.png")
  if(NOT EXISTS "${frame}")
    message(FATAL_ERROR "retrace ${retrace} was not written")
  endif()
  file(READ "${frame}" header LIMIT 24 HEX)
  # The PNG's header: its width and height, 640 x 480.
  string(SUBSTRING "${header}" 32 16 size)
  if(NOT size STREQUAL "00000280000001e0")
    message(FATAL_ERROR "retrace ${retrace}'s picture is not 640 x 480 (${size})")
  endif()
  file(SHA256 "${frame}" hash)
  list(APPEND hashes "${hash}")
endforeach()
list(REMOVE_DUPLICATES hashes)
list(LENGTH hashes distinct)
if(distinct LESS 4)
  message(FATAL_ERROR "only ${distinct} different pictures among the retraces ${dumps}")
endif()
message(STATUS "${distinct} different pictures among the retraces ${dumps}")
