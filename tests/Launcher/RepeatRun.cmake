# Runs the game's program headless twice as `make run` does (the input script of one quick
# race, the autopilot, an emptied flash folder, the frames the script needs plus the
# margin, the lockstep clock, the flow's log). Each run must leave with code 0 after the
# frames asked for, having entered the road's states in order with no file missing
# (HeadlessRoadChecks.cmake); each dumps the same retraces as PNG and its sound to a WAV
# file, and the two runs must give the same bytes: a frame or a sample that depends
# on the host's timing, on memory addresses or on anything left from an earlier run
# shows as a difference.
# Arguments: PROGRAM, DISC, SCRIPT, OUT (a folder emptied first), SOURCE (the source tree),
# DUMPS (a comma list of retraces).
include("${SOURCE}/cmake/InputScriptFrames.cmake")
rr_input_script_frames("${SCRIPT}" ${RR_INPUT_SCRIPT_MARGIN} frames)
file(REMOVE_RECURSE "${OUT}")
foreach(run a b)
  file(MAKE_DIRECTORY "${OUT}/${run}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env "RR_DISC=${DISC}" "RR_FLASH=${OUT}/${run}/flash" "RR_HOST=${OUT}/${run}/host"
            RR_FRAMES=${frames} RR_CLOCK=lockstep RR_LOG=1 RR_AUTOPILOT=1 "RR_INPUT=${SCRIPT}" "RR_DUMP_FRAMES=${DUMPS}"
            "RR_DUMP_DIR=${OUT}/${run}" "RR_AUDIO=${OUT}/${run}/sound.wav" "${PROGRAM}"
    OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE result)
  file(WRITE "${OUT}/${run}/log.txt" "${log}")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "run ${run} ended with ${result} (log: ${OUT}/${run}/log.txt)")
  endif()
  set(out "${log}")
  set(LOG "${OUT}/${run}/log.txt")
  include("${CMAKE_CURRENT_LIST_DIR}/HeadlessRoadChecks.cmake")
endforeach()

string(REPLACE "," ";" retraces "${DUMPS}")
set(files sound.wav)
foreach(retrace IN LISTS retraces)
  string(LENGTH "${retrace}" digits)
  math(EXPR pad "6 - ${digits}")
  string(REPEAT "0" ${pad} zeros)
  list(APPEND files "frame_${zeros}${retrace}.png")
endforeach()
foreach(name IN LISTS files)
  foreach(run a b)
    if(NOT EXISTS "${OUT}/${run}/${name}")
      message(FATAL_ERROR "run ${run} wrote no ${name}")
    endif()
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUT}/a/${name}" "${OUT}/b/${name}"
                  RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "the two runs' ${name} differ (${OUT}/a, ${OUT}/b)")
  endif()
endforeach()

# The sound is heard: somewhere past the header the samples are not all zero (the menus'
# music plays from the start page on).
file(SIZE "${OUT}/a/sound.wav" bytes)
if(bytes LESS 1048620)
  message(FATAL_ERROR "the sound file holds less than a megabyte of samples (${bytes} bytes)")
endif()
math(EXPR middle "${bytes} / 2")
file(READ "${OUT}/a/sound.wav" samples OFFSET ${middle} LIMIT 65536 HEX)
if(samples MATCHES "^0*$")
  message(FATAL_ERROR "the sound file is silent in its middle")
endif()
list(LENGTH retraces count)
message(STATUS "two runs of ${frames} frames: the same ${count} pictures and the same ${bytes}-byte sound")
