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
  # Boost.Asio fences its handlers with std::atomic_thread_fence, which GCC warns TSan cannot see.
  add_compile_options(-Wno-tsan)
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

# The AddressSanitizer programs are linked at a fixed address. As position-independent
# executables they carry millions of relative relocations (the sanitizers' records of every global
# and every checked source line), which the loader applied at each start: about a second of every
# test process.
if(KESH5_SANITIZE STREQUAL "address")
  add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
endif()

# lld links the large sanitized test programs several times faster than the default linker.
find_program(KESH5_LLD ld.lld)
if(KESH5_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# The libraries build as unity batches: the standard, JSON and engine headers are parsed once per
# batch instead of once per file, which more than halves a cold build. Small batches keep the
# rebuild after touching one file short. KESH5_UNITY=OFF builds file by file.
option(KESH5_UNITY "Build the libraries in unity batches" ON)
function(kesh5_library_build_options target)
  if(KESH5_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    # In a batch GCC takes each source for a header and warns when a class of the file holds a
    # type of the file's anonymous namespace; the batch is one translation unit, so it is not so.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()
