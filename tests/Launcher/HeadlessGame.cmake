# Runs the game's program headless as `make run` does: the input script of one quick race,
# the autopilot, an emptied flash folder, the frames the script needs plus the margin, on
# the lockstep clock with the flow's log. It must leave with code 0 after the frames asked
# for, having entered the road's states in order up to the race, with no file missing.
# Arguments: PROGRAM, DISC, SCRIPT, OUT (a folder emptied first), SOURCE (the source tree).
include("${SOURCE}/cmake/InputScriptFrames.cmake")
rr_input_script_frames("${SCRIPT}" ${RR_INPUT_SCRIPT_MARGIN} frames)
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env "RR_DISC=${DISC}" "RR_FLASH=${OUT}/flash" "RR_HOST=${OUT}/host" RR_FRAMES=${frames}
          RR_CLOCK=lockstep RR_LOG=1 RR_AUTOPILOT=1 "RR_INPUT=${SCRIPT}" "${PROGRAM}"
  OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE result)
file(WRITE "${OUT}/log.txt" "${out}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the program ended with ${result} (log: ${OUT}/log.txt)")
endif()
if(NOT out MATCHES "ridge-runners: ${frames} frames run; leaving")
  message(FATAL_ERROR "the program did not run the ${frames} frames asked for (log: ${OUT}/log.txt)")
endif()

# The road's milestones, in this order among the states entered: the boot screens, the
# start page, the name entry, the main page, the quick-race menu, the race's loading, the race,
# its end-race overlay left, the results and the quick-race menu again.
set(road ZStrapReminder ZSLegals ZSCopperfox ZSVarnholte ZStartView ZInsertDriverName ZMainPage ZQuickRaceMenu
         CreateQuickRace LoadingStart Race Game EndConfirmExit LoadingEndRaceOk EndLoading DestroyQuickRace
         ZQuickRaceMenu)
string(REGEX MATCHALL "Flow: entered [A-Za-z0-9_]+" entered "${out}")
set(next 0)
list(LENGTH road wanted)
foreach(line IN LISTS entered)
  if(next LESS wanted)
    list(GET road ${next} state)
    if(line STREQUAL "Flow: entered ${state}")
      math(EXPR next "${next} + 1")
    endif()
  endif()
endforeach()
if(next LESS wanted)
  list(GET road ${next} state)
  message(FATAL_ERROR "the flow never entered ${state} in its order (log: ${OUT}/log.txt)")
endif()

# A file the game looks for and does not find: the archives' I/O error, or a file that
# would not open.
string(TOLOWER "${out}" lower)
foreach(word "i/o error" "did not open" "no such file" "missing")
  string(FIND "${lower}" "${word}" at)
  if(NOT at EQUAL -1)
    string(SUBSTRING "${out}" ${at} 160 context)
    message(FATAL_ERROR "the log tells of a missing file: ${context}")
  endif()
endforeach()
message(STATUS "${frames} frames run; ${next} of the road's states entered in order")
