# Warnings, sanitizers and the floating-point rules every target shares.

add_compile_options(-Wall -Wextra)
if(KESH5_WERROR)
  add_compile_options(-Werror)
endif()

# GCC 12 reports a false -Wrestrict from inside the standard library when optimisation inlines a
# short string assignment (GCC bug 105329; fixed in GCC 13). Only that warning, only that compiler
# and only optimised builds: the debug and sanitizer builds keep it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options($<$<AND:$<COMPILE_LANGUAGE:CXX>,$<NOT:$<CONFIG:Debug>>>:-Wno-restrict>)
endif()

# The battle simulation must give the same result for the same seed and inputs on every
# machine: no contraction into fused multiply-adds, no fast-math, no host-specific code.
add_compile_options(-ffp-contract=off)

if(KESH5_SANITIZE STREQUAL "address")
  set(_san -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${_san})
  add_link_options(${_san})
elseif(KESH5_SANITIZE STREQUAL "thread")
  set(_san -fsanitize=thread -fno-omit-frame-pointer)
  add_compile_options(${_san})
  add_link_options(${_san})
  add_compile_definitions(KESH5_TSAN=1)
elseif(KESH5_SANITIZE STREQUAL "fuzzer")
  # libFuzzer (clang only): coverage and AddressSanitizer everywhere; the fuzzer's own main is
  # linked only into the harnesses under tests/fuzz.
  set(_san -fsanitize=address,undefined,float-cast-overflow,fuzzer-no-link -fno-sanitize-recover=all
           -fno-omit-frame-pointer)
  add_compile_options(${_san})
  add_link_options(${_san})
elseif(NOT KESH5_SANITIZE STREQUAL "none")
  message(FATAL_ERROR "KESH5_SANITIZE must be none, address, thread or fuzzer")
endif()
