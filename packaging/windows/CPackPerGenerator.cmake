# Read by cpack for each generator: the installer is named apart from the zip,
# which unpacks into one folder of its own name.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}-setup")
endif()
