# Compiler settings shared by every target of the project.

add_library(kestrum_warnings INTERFACE)
if(MSVC)
  target_compile_options(kestrum_warnings INTERFACE /W4 /utf-8)
else()
  target_compile_options(kestrum_warnings INTERFACE -Wall -Wextra)
endif()
# The build is warning-free, and the presets that the tests build keep it so; a
# release built elsewhere, with another compiler's new warnings, still builds.
if(KESTRUM_WERROR)
  target_compile_options(kestrum_warnings INTERFACE $<IF:$<BOOL:${MSVC}>,/WX,-Werror>)
endif()

if(KESTRUM_SANITIZE)
  if(MSVC)
    message(FATAL_ERROR "KESTRUM_SANITIZE is for gcc and clang")
  endif()
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(KESTRUM_THREAD_SANITIZE)
  if(MSVC OR KESTRUM_SANITIZE)
    message(FATAL_ERROR "KESTRUM_THREAD_SANITIZE is for gcc and clang, without KESTRUM_SANITIZE")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# In a fuzzing build every library is instrumented for coverage; the fuzzer
# executables add the libFuzzer main themselves (fuzz/CMakeLists.txt).
if(KESTRUM_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Loading the shared C++ runtime took half of a short run of kestrum-sum (0.6
# of 1.2 ms for a 4 KiB file), which scripts that check many files pay for
# each one: the programs that link this have it linked in. The sanitizers want
# the shared one; a packager whose rules do too turns the option off.
add_library(kestrum_static_runtime INTERFACE)
if(KESTRUM_SUM_STATIC_RUNTIME AND NOT WIN32 AND NOT KESTRUM_SANITIZE AND NOT KESTRUM_THREAD_SANITIZE
   AND NOT KESTRUM_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_link_options(kestrum_static_runtime INTERFACE -static-libstdc++ -static-libgcc)
endif()
