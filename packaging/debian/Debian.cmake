# The Debian package: kestrum_<version>_amd64.deb, everything under /usr, the
# dependencies read from the programs by dpkg-shlibdeps, and the two files
# every Debian package carries in /usr/share/doc/kestrum: the copyright in the
# machine-readable format and the changelog.

set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})

# The licence's terms (LICENSE without its title and copyright line) as the
# copyright format wants them: indented by one blank, empty lines as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
string(FIND "${license}" "Permission is hereby granted" terms)
string(SUBSTRING "${license}" ${terms} -1 license)
string(REGEX REPLACE "\n+$" "" license "${license}")
string(REGEX REPLACE "\n\n" "\n.\n" license "${license}")
string(REPLACE "\n" "\n " license "${license}")
set(KESTRUM_LICENSE_TEXT " ${license}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${CMAKE_CURRENT_BINARY_DIR}/copyright @ONLY)

# Compressed without a time stamp inside, so a rebuild of the same sources
# gives the same package.
find_program(KESTRUM_GZIP gzip REQUIRED)
set(changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog)
execute_process(
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/changelog-from-markdown.sh ${PROJECT_SOURCE_DIR}/CHANGELOG.md
          "${KESTRUM_MAINTAINER}"
  OUTPUT_FILE ${changelog} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${KESTRUM_GZIP} -9 -n -f ${changelog} COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md)

install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright ${changelog}.gz DESTINATION ${doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_KESTRUM_STRIP "${CMAKE_STRIP}")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/StripSections.cmake)
# The window's texts are Japanese: without a Japanese font every label shows
# as boxes, also where recommended packages are left out (--no-install-
# recommends, containers), so one is a dependency; any Japanese gothic font
# will do, the small IPA one first. Without the toolkit's translations only
# its standard dialogs speak English, so those stay a recommendation.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-ipafont-gothic | fonts-noto-cjk | fonts-vlgothic | fonts-takao-gothic | fonts-japanese-gothic")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
# CPack puts the summary first and indents this long description itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Kestrum adds up the data of a file over an address range: a raw file (a
binary, a dump) by its byte offsets, or a firmware image in Intel HEX,
Motorola S-record or ELF format as the memory it describes, at the device's
addresses, with the gaps read as a fill byte (FF unless chosen otherwise).
Units of 1, 2 or 4 bytes, big or little endian, unsigned or signed, are added
into a signed 64-bit total, shown in decimal and hexadecimal with the 8, 16
and 32-bit checksums that ROM headers store.

The package holds the window, kestrum, whose texts are in Japanese, and the
command kestrum-sum, which prints the same total for scripts and build
pipelines.")
