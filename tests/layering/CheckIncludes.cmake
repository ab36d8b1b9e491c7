# Fails when a file includes a header its layer may not see:
#   engine/            the standard library, engine/, platform/File.h,
#                      platform/Exception.h and the texts (texts/Texts.h)
#   core/              as engine/, plus core/ and platform/Registry.h (the
#                      window's behaviour: no toolkit, no control)
#   texts/             the standard library, the contract headers, texts/
#   platform/*.h       the standard library and the other contract headers
#   platform/common/   the standard library, the contract headers, platform/common/
#   components/*, app/ the standard library, the contract headers, and the
#                      layers below them (no toolkit or OS header); app/ also
#                      core/ and the generated KestrumVersion.h
#   tests/contract/    the contract headers, the standard library, gtest and the
#                      toolkit-free test helpers, so they run against every backend
#   tests/common/      as tests/contract/, plus platform/common/Shared.h
# Run with: cmake -DROOT=<source folder> -P CheckIncludes.cmake
cmake_minimum_required(VERSION 3.25)

set(standard
  algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv
  chrono cinttypes climits clocale cmath codecvt compare complex concepts condition_variable
  coroutine csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar
  cwctype deque exception execution expected filesystem format forward_list fstream functional
  future initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale
  map memory memory_resource mutex new numbers numeric optional ostream queue random ranges
  ratio regex scoped_allocator semaphore set shared_mutex source_location span sstream stack
  stdexcept stop_token streambuf string string_view syncstream system_error thread tuple
  type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant vector
  version)
# The compiler's own intrinsics for the engine's CPU dispatch: no OS or UI in them.
set(intrinsics immintrin.h intrin.h cpuid.h)

set(failures "")

# check(<files> ANGLE <allowed names> QUOTE <allowed regexes>)
function(check)
  cmake_parse_arguments(ARG "" "" "FILES;ANGLE;QUOTE" ${ARGN})
  foreach(file IN LISTS ARG_FILES)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include")
    file(RELATIVE_PATH shown "${ROOT}" "${file}")
    foreach(line IN LISTS lines)
      if(line MATCHES "<([^>]+)>")
        set(name "${CMAKE_MATCH_1}")
        set(header "${name}")
        if(name MATCHES "^gtest/")
          set(name gtest)  # gtest/gtest.h, gtest/gtest-spi.h
        endif()
        if(NOT name IN_LIST ARG_ANGLE)
          list(APPEND failures "${shown}: <${header}>")
        endif()
      elseif(line MATCHES "\"([^\"]+)\"")
        set(name "${CMAKE_MATCH_1}")
        set(allowed FALSE)
        foreach(pattern IN LISTS ARG_QUOTE)
          if(name MATCHES "${pattern}")
            set(allowed TRUE)
          endif()
        endforeach()
        if(NOT allowed)
          list(APPEND failures "${shown}: \"${name}\"")
        endif()
      endif()
    endforeach()
  endforeach()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

set(contract "^platform/[A-Za-z]+\\.h$")
# The texts in both languages, which every layer shows.
set(catalogue "^texts/Texts\\.h$")

file(GLOB files "${ROOT}/texts/*.h" "${ROOT}/texts/*.cpp")
check(FILES ${files} ANGLE ${standard} QUOTE "${contract}" "^texts/")

file(GLOB_RECURSE files "${ROOT}/engine/*.h" "${ROOT}/engine/*.cpp")
check(FILES ${files} ANGLE ${standard} ${intrinsics}
      QUOTE "^engine/" "^platform/File\\.h$" "^platform/Exception\\.h$" "${catalogue}")

file(GLOB files "${ROOT}/core/*.h" "${ROOT}/core/*.cpp")
check(FILES ${files} ANGLE ${standard}
      QUOTE "^core/" "^engine/" "^platform/File\\.h$" "^platform/Exception\\.h$"
            "^platform/Registry\\.h$" "${catalogue}")

file(GLOB files "${ROOT}/platform/*.h")
check(FILES ${files} ANGLE ${standard} QUOTE "${contract}")

file(GLOB files "${ROOT}/platform/common/*.h" "${ROOT}/platform/common/*.cpp")
check(FILES ${files} ANGLE ${standard} QUOTE "${contract}" "^platform/common/" "${catalogue}")

file(GLOB files "${ROOT}/components/*.h" "${ROOT}/components/*.cpp")
check(FILES ${files} ANGLE ${standard} QUOTE "${contract}" "^components/[A-Za-z]+\\.h$" "${catalogue}")

file(GLOB files "${ROOT}/app/*.h" "${ROOT}/app/*.cpp")
# KestrumVersion.h: the version, written by CMake into the build tree.
check(FILES ${files} ANGLE ${standard}
      QUOTE "${contract}" "^components/[A-Za-z]+\\.h$" "^engine/" "^core/" "^app/"
            "^KestrumVersion\\.h$" "${catalogue}")

file(GLOB files "${ROOT}/tests/contract/*.cpp" "${ROOT}/tests/support/MessageBoxRecorder.h"
     "${ROOT}/tests/support/PollUntil.h" "${ROOT}/tests/support/UiTestMain.cpp")
check(FILES ${files} ANGLE ${standard} gtest
      QUOTE "${contract}" "^tests/support/MessageBoxRecorder\\.h$" "^tests/support/PollUntil\\.h$"
            "^tests/support/ToolkitSetup\\.h$" "^tests/support/UserInput\\.h$")

file(GLOB files "${ROOT}/tests/common/*.cpp")
check(FILES ${files} ANGLE ${standard} gtest
      QUOTE "${contract}" "^platform/common/Shared\\.h$")

if(failures)
  list(JOIN failures "\n  " shown)
  message(FATAL_ERROR "Includes that cross the layering:\n  ${shown}")
endif()
message(STATUS "Every layer includes only what it may.")
