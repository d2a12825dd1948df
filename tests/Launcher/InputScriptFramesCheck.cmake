# The frames make run and the headless test give a script: its last line's retrace (lines
# at an absolute frame or +N after the line before; comments, blank lines and CR LF
# endings skipped) halved into the game's frames, plus the margin.
# Arguments: SOURCE (the source tree), OUT (a folder for the scripts written).
include("${SOURCE}/cmake/InputScriptFrames.cmake")
file(MAKE_DIRECTORY "${OUT}")
# name | script | margin | frames
set(cases
    "absolute|100 remote0 press A\n200 remote0 release A\n|0|100"
    "relative|# a comment\n\n140 remote0 press A\n+4  remote0 release A   # up\n+5 pad0 press B\n|0|75"
    "odd retrace rounds up|7 remote0 press A\n|10|14"
    "crlf and tabs|\t10\tremote0 press A\r\n+2 remote0 release A\r\n|1|7"
    "comments only|# nothing\n|3|3")
set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 text)
  list(GET fields 2 margin)
  list(GET fields 3 expected)
  string(REPLACE "\\n" "\n" text "${text}")
  string(REPLACE "\\r" "\r" text "${text}")
  string(REPLACE "\\t" "\t" text "${text}")
  string(MAKE_C_IDENTIFIER "${name}" file)
  file(WRITE "${OUT}/${file}.txt" "${text}")
  rr_input_script_frames("${OUT}/${file}.txt" ${margin} frames)
  if(NOT frames EQUAL expected)
    string(APPEND failures "${name}: ${frames} frames, not ${expected}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
