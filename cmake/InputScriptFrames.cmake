# The frames a headless run of an input script needs: the script's last line's retrace
# (docs/formats/input-script.md: absolute, or +N after the line before), as the game's
# frames (two retraces each on the lockstep clock), plus a margin in which the last press
# has its effect (the race's loading after its confirm). The Makefile's run and the
# program's headless test both take the count from here, so a longer script runs longer.
#   cmake -DSCRIPT=<file> [-DMARGIN=<frames>] -P cmake/InputScriptFrames.cmake  prints it.
set(RR_INPUT_SCRIPT_MARGIN 600)

function(rr_input_script_frames script margin out)
  file(STRINGS "${script}" lines)
  set(frame 0)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(line STREQUAL "")
      continue()
    endif()
    string(REGEX MATCH "^[^ \t]+" word "${line}")
    if(word MATCHES "^\\+([0-9]+)$")
      math(EXPR frame "${frame} + ${CMAKE_MATCH_1}")
    elseif(word MATCHES "^[0-9]+$")
      set(frame ${word})
    else()
      message(FATAL_ERROR "${script}: \"${word}\" is no frame")
    endif()
  endforeach()
  math(EXPR frames "(${frame} + 1) / 2 + ${margin}")
  set(${out} ${frames} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE AND DEFINED SCRIPT)
  if(NOT DEFINED MARGIN)
    set(MARGIN ${RR_INPUT_SCRIPT_MARGIN})
  endif()
  rr_input_script_frames("${SCRIPT}" ${MARGIN} frames)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${frames})
endif()
