# Runs the game's program headless once as `make run` does (the input script of one quick
# race, the autopilot, an emptied flash folder, the frames the script needs plus a margin,
# the lockstep clock, the flow's log, the screen check), dumping chosen retraces as PNG and its sound to a WAV
# file. The run must leave with code 0 after the frames asked for, having entered the road's
# states in order with no file missing (HeadlessRoadChecks.cmake). Two such runs, made side
# by side, are compared byte for byte by RepeatRun.cmake.
# Arguments: PROGRAM, DISC, SCRIPT, OUT (the run's folder, emptied first), SOURCE (the source
# tree), DUMPS (a comma list of retraces), MARGIN (the frames after the script's last line).
include("${SOURCE}/cmake/InputScriptFrames.cmake")
rr_input_script_frames("${SCRIPT}" ${MARGIN} frames)
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env "RR_DISC=${DISC}" "RR_FLASH=${OUT}/flash" "RR_HOST=${OUT}/host"
          RR_FRAMES=${frames} RR_CLOCK=lockstep RR_LOG=1 RR_SCREEN_CHECK=1 RR_AUTOPILOT=1 "RR_INPUT=${SCRIPT}" "RR_DUMP_FRAMES=${DUMPS}"
          "RR_DUMP_DIR=${OUT}" "RR_AUDIO=${OUT}/sound.wav" "${PROGRAM}"
  OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE result)
file(WRITE "${OUT}/log.txt" "${log}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the run ended with ${result} (log: ${OUT}/log.txt)")
endif()
set(out "${log}")
set(LOG "${OUT}/log.txt")
include("${CMAKE_CURRENT_LIST_DIR}/HeadlessRoadChecks.cmake")
