# `cmake --install` puts the program, its tools and the meter libraries into one program folder
# (the program looks for "Dll PlugIn", "Image" and the language folders beside itself) and then
# lays out the data root with the delivered database when it has none, shared by the group
# VMK_DATA_GROUP (created when the install runs as root and it is missing). A staged install
# (DESTDIR set, as for a package) leaves the layout to the package's own set-up.
set(VMK_PROGRAM_FOLDER lib/vmk)
install(TARGETS VMK vmk-make-database vmk-layout-data-root vmk-post-message meter-sim meter-host
        RUNTIME DESTINATION ${VMK_PROGRAM_FOLDER})
install(TARGETS ZovIdare_VorlenZarnik ZovIdare_VorlenOrvane ZovIdare_VorlenXevo
        LIBRARY DESTINATION ${VMK_PROGRAM_FOLDER})
install(FILES ${PROJECT_SOURCE_DIR}/src/plugin/vmk_meter_plugin.h DESTINATION include)
# The data root at the mount point serves every account of the machine through one group.
set(VMK_DATA_GROUP "vmk" CACHE STRING
    "Group whose members share the data root laid out at install time (empty: private to the installing user)")
install(CODE "set(_vmk_group \"${VMK_DATA_GROUP}\")")
install(CODE [[
  if(NOT "$ENV{DESTDIR}")
    set(_vmk_layout_args)
    if(_vmk_group)
      execute_process(COMMAND getent group "${_vmk_group}" RESULT_VARIABLE _vmk_no_group OUTPUT_QUIET)
      execute_process(COMMAND id -u OUTPUT_VARIABLE _vmk_uid OUTPUT_STRIP_TRAILING_WHITESPACE)
      if(_vmk_no_group AND _vmk_uid STREQUAL "0")
        execute_process(COMMAND groupadd --system "${_vmk_group}" RESULT_VARIABLE _vmk_no_group)
      endif()
      if(NOT _vmk_no_group)
        set(_vmk_layout_args --group "${_vmk_group}")
      endif()
    endif()
    execute_process(COMMAND "${CMAKE_INSTALL_PREFIX}/lib/vmk/vmk-layout-data-root" ${_vmk_layout_args}
                    RESULT_VARIABLE _vmk_layout)
    if(NOT _vmk_layout EQUAL 0)
      message(WARNING "The data root could not be laid out; run vmk-layout-data-root by hand.")
    endif()
  endif()
]])

# Pictures and the user guide beside the program, and a desktop entry with its icon so that the
# program appears in the desktop's menu.
install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/Image ${CMAKE_BINARY_DIR}/bin/1033
        DESTINATION ${VMK_PROGRAM_FOLDER})
install(FILES ${PROJECT_SOURCE_DIR}/assets/pictures/logo.svg
        DESTINATION share/icons/hicolor/scalable/apps RENAME vmk.svg)
install(CODE "set(_vmk_desktop_in \"${PROJECT_SOURCE_DIR}/assets/desktop/vmk.desktop.in\")")
install(CODE [[
  # The entry names the installed program by its full path, known only at install time.
  file(READ "${_vmk_desktop_in}" _entry)
  string(REPLACE "@VMK_EXEC@" "${CMAKE_INSTALL_PREFIX}/lib/vmk/VMK" _entry "${_entry}")
  file(WRITE "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/vmk.desktop" "${_entry}")
  message(STATUS "Installing: $ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/vmk.desktop")
]])
