# The checks of one headless run of the game's road, on its log `out` (written to LOG):
# it ran the `frames` asked for, entered the road's states in order, found every file, and
# the screen check found nothing on its screens.
if(NOT out MATCHES "ridge-runners: ${frames} frames run; leaving")
  message(FATAL_ERROR "the program did not run the ${frames} frames asked for (log: ${LOG})")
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
  message(FATAL_ERROR "the flow never entered ${state} in its order (log: ${LOG})")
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
# What the screens showed: the menu player's screen check logs each fault it finds.
string(REGEX MATCHALL "ScreenCheck: [^\n]*" findings "${out}")
if(findings)
  string(REPLACE ";" "\n" findings "${findings}")
  message(FATAL_ERROR "the screen check found faults on the road's screens (log: ${LOG}):\n${findings}")
endif()
message(STATUS "${frames} frames run; ${next} of the road's states entered in order")
