# The Windows program around the window: GUI subsystem, the icon made from
# data/org.kestrum.Kestrum.svg, the version resource and the manifest.

set(KESTRUM_RESOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/resources)
set(KESTRUM_ICON_SOURCE ${PROJECT_SOURCE_DIR}/data/org.kestrum.Kestrum.svg)

# The version in the resource's four numbers: 1.31 is 1,31,0,0.
set(KESTRUM_RC_VERSION_COMMAS "")
foreach(part MAJOR MINOR PATCH TWEAK)
  set(number "${PROJECT_VERSION_${part}}")
  if(number STREQUAL "")
    set(number 0)
  endif()
  string(APPEND KESTRUM_RC_VERSION_COMMAS "${number},")
endforeach()
string(REGEX REPLACE ",$" "" KESTRUM_RC_VERSION_COMMAS "${KESTRUM_RC_VERSION_COMMAS}")
string(REPLACE "," "." KESTRUM_RC_VERSION "${KESTRUM_RC_VERSION_COMMAS}")

# The icon at the sizes Windows asks for, rendered from the SVG at build time.
# Windows's own convert.exe converts file systems, so only "magick" is looked
# for there.
find_program(KESTRUM_RSVG_CONVERT rsvg-convert)
if(CMAKE_HOST_WIN32)
  find_program(KESTRUM_IMAGEMAGICK magick)
else()
  find_program(KESTRUM_IMAGEMAGICK NAMES magick convert)
endif()
set(KESTRUM_RC_ICON "")
if(KESTRUM_RSVG_CONVERT AND KESTRUM_IMAGEMAGICK)
  set(icon_dir ${CMAKE_BINARY_DIR}/icon)
  set(KESTRUM_RC_ICON ${icon_dir}/kestrum.ico)
  set(pngs "")
  set(render_commands "")
  foreach(size 16 20 24 32 40 48 64 256)
    list(APPEND pngs ${icon_dir}/kestrum-${size}.png)
    list(APPEND render_commands COMMAND ${KESTRUM_RSVG_CONVERT} -w ${size} -h ${size}
         -o ${icon_dir}/kestrum-${size}.png ${KESTRUM_ICON_SOURCE})
  endforeach()
  add_custom_command(
    OUTPUT ${KESTRUM_RC_ICON}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
    ${render_commands}
    COMMAND ${KESTRUM_IMAGEMAGICK} ${pngs} ${KESTRUM_RC_ICON}
    DEPENDS ${KESTRUM_ICON_SOURCE}
    COMMENT "Rendering the program icon"
    VERBATIM)
  add_custom_target(kestrum_icon DEPENDS ${KESTRUM_RC_ICON})
else()
  message(WARNING "kestrum.exe is built without its icon: it needs rsvg-convert and "
                  "ImageMagick (MSYS2: mingw-w64-x86_64-librsvg mingw-w64-x86_64-imagemagick)")
endif()

set(KESTRUM_RC_MANIFEST ${CMAKE_BINARY_DIR}/kestrum.manifest)
configure_file(${KESTRUM_RESOURCE_DIR}/kestrum.manifest ${KESTRUM_RC_MANIFEST} @ONLY)

# What the functions below use, from whichever folder they are called.
set(KESTRUM_RC_ICON "${KESTRUM_RC_ICON}" CACHE INTERNAL "")
set(KESTRUM_RC_MANIFEST "${KESTRUM_RC_MANIFEST}" CACHE INTERNAL "")
set(KESTRUM_RC_VERSION_COMMAS "${KESTRUM_RC_VERSION_COMMAS}" CACHE INTERNAL "")
set(KESTRUM_RESOURCE_DIR "${KESTRUM_RESOURCE_DIR}" CACHE INTERNAL "")

# Compiles the resources into target: the manifest always; for the program
# (PROGRAM) also the icon and the version, and no console.
function(kestrum_window_resources target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "PROGRAM" "" "")
  set(KESTRUM_RC_PROGRAM ${arg_PROGRAM})
  set(KESTRUM_RC_MANIFEST ${KESTRUM_RC_MANIFEST})
  if(MSVC)
    # The linker makes the manifest itself and merges this one in.
    target_sources(${target} PRIVATE ${KESTRUM_RC_MANIFEST})
    set(KESTRUM_RC_MANIFEST "")
  endif()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${KESTRUM_RESOURCE_DIR}/kestrum.rc.in ${rc})
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${KESTRUM_RC_MANIFEST}")
  if(arg_PROGRAM)
    if(KESTRUM_RC_ICON)
      add_dependencies(${target} kestrum_icon)
      set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${KESTRUM_RC_ICON})
    endif()
    set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE TRUE)
    if(MSVC)
      # main() stays the entry function of a GUI-subsystem program.
      target_link_options(${target} PRIVATE /ENTRY:mainCRTStartup)
    else()
      # A release carries no symbol table: the program is a third of the size.
      target_link_options(${target} PRIVATE $<$<CONFIG:Release,MinSizeRel>:-s>)
    endif()
  endif()
endfunction()
