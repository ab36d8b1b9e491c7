# The Windows packages: a portable zip and a per-user installer (NSIS), both
# holding the programs, the licence and a short read-me as Windows text.

# Windows text files end their lines with CR LF, so Notepad of any age shows
# them as lines.
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt
               @ONLY NEWLINE_STYLE CRLF)
set(KESTRUM_README_FILES "")
if(TARGET kestrum)
  # The line end of a line inside a value is written as it is.
  string(APPEND KESTRUM_README_FILES "  kestrum.exe      the window (its texts are in Japanese)\r\n")
endif()
string(APPEND KESTRUM_README_FILES "  kestrum-sum.exe  the same total on the command line")
configure_file(${CMAKE_CURRENT_LIST_DIR}/README.txt.in ${CMAKE_CURRENT_BINARY_DIR}/README.txt
               @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt ${CMAKE_CURRENT_BINARY_DIR}/README.txt
        DESTINATION .)

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_FILE_NAME kestrum-${PROJECT_VERSION}-windows-x64)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/CPackPerGenerator.cmake)

# The installer script is ours (NSIS.template.in beside this file), so that
# it installs for one user and its uninstaller keeps the user's settings.
set(CPACK_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
set(CPACK_KESTRUM_NSIS_VERSION4 "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0")
# The installer wears the program's icon where the build rendered one.
set(CPACK_KESTRUM_NSIS_ICON "${KESTRUM_RC_ICON}")
if(TARGET kestrum)
  set(CPACK_KESTRUM_NSIS_WINDOW kestrum.exe)
  set(CPACK_KESTRUM_NSIS_ICON_PROGRAM kestrum.exe)
else()
  set(CPACK_KESTRUM_NSIS_WINDOW "")
  set(CPACK_KESTRUM_NSIS_ICON_PROGRAM kestrum-sum.exe)
endif()
