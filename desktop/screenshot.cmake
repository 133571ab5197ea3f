# Build-time: the viewer's AppStream screenshot, a generated hand drawn by the viewer's own board.
#   cmake -DCLI=zivi-cli -DWORK=DIR -DMOVE=N -DOUT=board.png -P screenshot.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${CLI}" generate --count 1 --seed 1 --out "${WORK}"
                RESULT_VARIABLE rc OUTPUT_QUIET)
file(GLOB records "${WORK}/*.gbo")
list(LENGTH records count)
if(NOT rc EQUAL 0 OR NOT count EQUAL 1)
  message(FATAL_ERROR "screenshot: zivi-cli generate made ${count} records (exit ${rc})")
endif()
execute_process(COMMAND "${CLI}" png "${records}" --move ${MOVE} --out "${OUT}.new"
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "screenshot: zivi-cli png failed (exit ${rc}): ${err}")
endif()
file(RENAME "${OUT}.new" "${OUT}")
