# cmake -DPROGRAM=<exe> -DARGS=<a;b> -DEXPECTED=<file> -DHOME_DIR=<dir> -P program_output.cmake
# Runs the program in a fresh home of its own (no display needed) and compares what it
# printed on standard output with the expected file; fails with both texts when they differ.
file(REMOVE_RECURSE "${HOME_DIR}")
file(MAKE_DIRECTORY "${HOME_DIR}/config" "${HOME_DIR}/data" "${HOME_DIR}/runtime")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
          XDG_CONFIG_HOME=${HOME_DIR}/config XDG_DATA_HOME=${HOME_DIR}/data
          XDG_RUNTIME_DIR=${HOME_DIR}/runtime ${PROGRAM} ${ARGS}
  OUTPUT_VARIABLE output
  RESULT_VARIABLE result)
file(READ "${EXPECTED}" expected)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ${ARGS} gave ${result}")
endif()
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "${PROGRAM} ${ARGS} printed:\n${output}\nexpected (${EXPECTED}):\n${expected}")
endif()
