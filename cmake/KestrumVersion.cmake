# The version comes from project() alone; this makes it a header for the code
# (target kestrum_version) and names the day the version was released, for the
# metainfo, the manual pages and the package changelog.

set(KESTRUM_RELEASE_DATE 2026-12-20)

configure_file(${CMAKE_CURRENT_LIST_DIR}/KestrumVersion.h.in
               ${PROJECT_BINARY_DIR}/generated/KestrumVersion.h @ONLY)
add_library(kestrum_version INTERFACE)
target_include_directories(kestrum_version INTERFACE ${PROJECT_BINARY_DIR}/generated)
