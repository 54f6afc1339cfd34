# Runs the build's refusal of window headers over one source holding LINE; the test reads the
# outcome from the output.
cmake_minimum_required(VERSION 3.25)
set(PROJECT_SOURCE_DIR ${WORK_DIR})
include(${VMK_SOURCE_DIR}/cmake/VmkLibrary.cmake)
file(WRITE ${WORK_DIR}/probe.cpp "// a source below the windows\n${LINE}\nint probe();\n")
vmk_refuse_widget_includes(vmk_probe ${WORK_DIR}/probe.cpp)
message(STATUS "no window header")
