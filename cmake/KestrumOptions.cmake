# Compiler settings shared by every target of the project.

add_library(kestrum_warnings INTERFACE)
if(MSVC)
  target_compile_options(kestrum_warnings INTERFACE /W4 /utf-8)
else()
  target_compile_options(kestrum_warnings INTERFACE -Wall -Wextra)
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
