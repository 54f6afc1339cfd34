# `cmake --install` puts the program, its tools and the meter libraries into one program folder
# (the program looks for "Dll PlugIn", "Image" and the language folders beside itself) and then
# lays out the data root with the delivered database when it has none, shared by the group
# VMK_DATA_GROUP (created when the install runs as root and it is missing). A staged install
# (DESTDIR set, as for a package) touches nothing outside the stage and leaves the layout to the
# package's own set-up.
set(VMK_PROGRAM_FOLDER lib/vmk)

# Every folder and file gets its mode here, not from the umask of whoever installs: under a strict
# umask the program would otherwise be closed to every other user of the machine.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(_vmk_program_mode OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(_vmk_data_mode OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
# The folders the install creates take the umask when they are made, whatever the permissions
# asked for: they are noted before the install makes them and given their mode at its end.
# Folders that were there before, such as the prefix's lib or share, are left as they are.
set(_vmk_folders lib/vmk lib/vmk/Image lib/vmk/1033 include share/applications share/icons/hicolor/scalable/apps)
install(CODE "set(_vmk_folders \"${_vmk_folders}\")")
install(CODE [[
  set(_vmk_new_folders)
  foreach(_folder IN LISTS _vmk_folders)
    set(_path "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${_folder}")
    while(NOT EXISTS "${_path}")
      list(APPEND _vmk_new_folders "${_path}")
      get_filename_component(_path "${_path}" DIRECTORY)
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES _vmk_new_folders)
]])

install(TARGETS VMK vmk-make-database vmk-layout-data-root vmk-post-message meter-sim meter-host
        RUNTIME DESTINATION ${VMK_PROGRAM_FOLDER} PERMISSIONS ${_vmk_program_mode})
install(TARGETS ZovIdare_VorlenZarnik ZovIdare_VorlenOrvane ZovIdare_VorlenXevo
        LIBRARY DESTINATION ${VMK_PROGRAM_FOLDER} PERMISSIONS ${_vmk_program_mode})
install(FILES ${PROJECT_SOURCE_DIR}/src/plugin/vmk_meter_plugin.h DESTINATION include PERMISSIONS ${_vmk_data_mode})
# The data root at the mount point serves every account of the machine through one group.
set(VMK_DATA_GROUP "vmk" CACHE STRING
    "Group whose members share the data root laid out at install time (empty: private to the installing user)")
install(CODE "set(_vmk_group \"${VMK_DATA_GROUP}\")")
install(CODE [[
  # DESTDIR is read when the install runs. A quoted value in if() is not a variable's name and
  # never counts as true, so the stage is told apart by comparing the text.
  if("$ENV{DESTDIR}" STREQUAL "")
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
      message(WARNING "The data root could not be laid out; run ${CMAKE_INSTALL_PREFIX}/lib/vmk/vmk-layout-data-root by hand.")
    endif()
  endif()
]])

# Pictures and the user guide beside the program, and a desktop entry with its icon so that the
# program appears in the desktop's menu.
install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/Image ${CMAKE_BINARY_DIR}/bin/1033
        DESTINATION ${VMK_PROGRAM_FOLDER} FILE_PERMISSIONS ${_vmk_data_mode})
install(FILES ${PROJECT_SOURCE_DIR}/assets/pictures/logo.svg
        DESTINATION share/icons/hicolor/scalable/apps RENAME vmk.svg PERMISSIONS ${_vmk_data_mode})
# The entry names the installed program by its full path, and `cmake --install --prefix` may
# choose the prefix only now: the entry is filled in at install time beside the build and then
# installed like any other file, so that it is listed in install_manifest.txt.
set(_vmk_desktop_entry ${CMAKE_BINARY_DIR}/desktop/vmk.desktop)
install(CODE "set(_vmk_desktop_in \"${PROJECT_SOURCE_DIR}/assets/desktop/vmk.desktop.in\")
              set(_vmk_desktop_entry \"${_vmk_desktop_entry}\")")
install(CODE [[
  # Exec= is one quoted argument, escaped as desktop entries require: inside the quotes \ " ` $
  # take a backslash, then every backslash of the value is doubled and % is doubled, so that a
  # prefix with a blank or any of these characters still starts the program.
  set(VMK_EXEC "${CMAKE_INSTALL_PREFIX}/lib/vmk/VMK")
  if(VMK_EXEC MATCHES "[\r\n]")
    message(FATAL_ERROR "A desktop entry cannot name a program whose path holds a line break: ${VMK_EXEC}")
  endif()
  string(REPLACE "\\" "\\\\" VMK_EXEC "${VMK_EXEC}")
  string(REPLACE "\"" "\\\"" VMK_EXEC "${VMK_EXEC}")
  string(REPLACE "`" "\\`" VMK_EXEC "${VMK_EXEC}")
  string(REPLACE "$" "\\$" VMK_EXEC "${VMK_EXEC}")
  string(REPLACE "\\" "\\\\" VMK_EXEC "${VMK_EXEC}")
  string(REPLACE "%" "%%" VMK_EXEC "${VMK_EXEC}")
  set(VMK_EXEC "\"${VMK_EXEC}\"")
  configure_file("${_vmk_desktop_in}" "${_vmk_desktop_entry}" @ONLY)
]])
install(FILES ${_vmk_desktop_entry} DESTINATION share/applications PERMISSIONS ${_vmk_data_mode})
install(CODE [[
  if(_vmk_new_folders)
    file(CHMOD ${_vmk_new_folders} DIRECTORY_PERMISSIONS
         OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
]])
