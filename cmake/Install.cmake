# `cmake --install` lays the program out as a desktop expects on Linux. The program finds its
# resources from its own place, <prefix>/bin/../share/koltbeam/resources, so the folders below are
# fixed: a changed bin or share folder would break that lookup.
set(_kolt_desktop "${CMAKE_SOURCE_DIR}/resources/desktop")

install(TARGETS koltbeam RUNTIME DESTINATION bin)
install(DIRECTORY "${CMAKE_SOURCE_DIR}/resources/" DESTINATION share/koltbeam/resources
        PATTERN desktop EXCLUDE
        PATTERN "*.md" EXCLUDE)
install(FILES "${_kolt_desktop}/koltbeam.desktop" DESTINATION share/applications)
install(DIRECTORY "${_kolt_desktop}/icons/hicolor" DESTINATION share/icons FILES_MATCHING PATTERN "*.png")
install(FILES "${_kolt_desktop}/koltbeam.xml" DESTINATION share/mime/packages)

# The desktop reads file types from the MIME cache, not from the package files: rebuild it for a
# direct install. A staged install (DESTDIR, as packages make) leaves that to the package's hooks.
find_program(KOLT_UPDATE_MIME_DATABASE update-mime-database)
if(KOLT_UPDATE_MIME_DATABASE)
  install(CODE "
    if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
      execute_process(COMMAND \"${KOLT_UPDATE_MIME_DATABASE}\" \"\${CMAKE_INSTALL_PREFIX}/share/mime\"
                      RESULT_VARIABLE _kolt_mime_status)
      if(NOT _kolt_mime_status EQUAL 0)
        message(WARNING \"update-mime-database failed: \${_kolt_mime_status}\")
      endif()
    endif()")
endif()
