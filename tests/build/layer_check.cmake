# Plants a source holding LINE in src/LAYER of a small project under WORK_DIR and configures that
# project with the build's layer check; prints the check's verdict for the test to read.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK_DIR})
file(WRITE ${WORK_DIR}/CMakeLists.txt
     "cmake_minimum_required(VERSION 3.25)\n"
     "project(LayerProbe CXX)\n"
     "find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets PrintSupport Charts)\n"
     "include(${VMK_SOURCE_DIR}/cmake/VmkLibrary.cmake)\n"
     "add_subdirectory(src/${LAYER})\n")
# The meter libraries are not a folder library; their folder runs the check itself.
if(LAYER STREQUAL "plugin")
  set(_folder_rule "vmk_check_layer_includes(plugin \${CMAKE_CURRENT_SOURCE_DIR}/probe.cpp)\n")
else()
  set(_folder_rule "vmk_folder_library(vmk_${LAYER})\n")
endif()
file(WRITE ${WORK_DIR}/src/${LAYER}/CMakeLists.txt ${_folder_rule})
file(WRITE ${WORK_DIR}/src/${LAYER}/probe.cpp "// a source of the ${LAYER} layer\n${LINE}\nint probe();\n")

execute_process(COMMAND ${CMAKE_COMMAND} -S ${WORK_DIR} -B ${WORK_DIR}/build -G ${GENERATOR}
                        -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_PREFIX_PATH=${PREFIX_PATH}
                RESULT_VARIABLE _result OUTPUT_VARIABLE _output ERROR_VARIABLE _output)
if(_result EQUAL 0)
  message(STATUS "the layer check let it through")
else()
  message(STATUS "the configure step stopped:\n${_output}")
endif()
