# The game's program run headless twice as `make run` runs it (HeadlessRun.cmake, each run
# its own test so that the two are made side by side): the two runs must give the same
# bytes, every retrace dumped as PNG and the sound's WAV file. A frame or a sample that
# depends on the host's timing, on memory addresses or on anything left from an earlier run
# shows as a difference. The sound is heard, too.
# Arguments: OUT (the folder holding the runs a and b), DUMPS (the comma list of retraces
# both dumped).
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
message(STATUS "two runs: the same ${count} pictures and the same ${bytes}-byte sound")
