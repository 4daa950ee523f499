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

# How much debug information the objects carry: full (the build type's own, what a debugger wants)
# or lines (line tables only, -g1: stack traces and sanitizer reports still name file and line, but
# locals and types are gone). Optimised, full information is a quarter of the compile time.
set(KESH5_DEBUG_INFO "full" CACHE STRING "Debug information: full or lines (line tables only)")
set_property(CACHE KESH5_DEBUG_INFO PROPERTY STRINGS full lines)
if(KESH5_DEBUG_INFO STREQUAL "lines")
  add_compile_options(-g1)
elseif(NOT KESH5_DEBUG_INFO STREQUAL "full")
  message(FATAL_ERROR "KESH5_DEBUG_INFO must be full or lines")
endif()

# GCC collects its garbage from 128 MB of heap on; a batch grows to one or two gigabytes, and the
# collections took 5 to 10 % of its compile time. From 1 GB on, a batch compiles that much faster
# for 150 to 600 MB more at its peak (a sanitized test batch up to 3.4 GB, within the 4 GB its
# pool allows); the code is the same.
add_compile_options(
  "$<$<OR:$<COMPILE_LANG_AND_ID:CXX,GNU>,$<COMPILE_LANG_AND_ID:C,GNU>>:--param=ggc-min-heapsize=1048576>")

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
elseif(KESH5_SANITIZE STREQUAL "undefined")
  # clang's UndefinedBehaviorSanitizer alone, for the replays and match-digest that ./test runs
  # beside the GCC tree: it checks what GCC's leaves out (an offset applied to a null pointer, a
  # call through a mistyped function pointer). -O1 keeps its compile and its runs short.
  set(_san -fsanitize=undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${_san} -O1)
  add_link_options(${_san})
elseif(NOT KESH5_SANITIZE STREQUAL "none")
  message(FATAL_ERROR "KESH5_SANITIZE must be none, address, undefined, thread or fuzzer")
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

# Unity batches of our own: each batch file includes a run of `size` sources of the target, in the
# target's order, as CMake's UNITY_BUILD does. CMake's batches include every source by its absolute
# path, so a batch never matched ccache's copy from another checkout: every clone, worktree and CI
# run compiled every batch afresh. These include each source by its path relative to the batch
# file, the same in every checkout whose build folder lies at the same place inside it (build/debug
# and so on). Sources marked SKIP_UNITY_BUILD_INCLUSION, or with compile settings of their own,
# build alone. Call it after every source was added to the target.
function(kesh5_unity_batches target size)
  get_target_property(_sources ${target} SOURCES)
  get_target_property(_source_dir ${target} SOURCE_DIR)
  get_target_property(_binary_dir ${target} BINARY_DIR)
  set(_folder ${_binary_dir}/Batches/${target})
  set(_batches "")
  set(_text "")
  set(_count 0)
  set(_index 0)
  foreach(_source IN LISTS _sources)
    if(NOT _source MATCHES "\\.(cpp|cc|cxx)$")
      continue()
    endif()
    set(_alone FALSE)
    foreach(_property SKIP_UNITY_BUILD_INCLUSION HEADER_FILE_ONLY COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS
                      INCLUDE_DIRECTORIES)
      get_source_file_property(_value ${_source} ${_property})
      if(_value)
        set(_alone TRUE)
      endif()
    endforeach()
    if(_alone)
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH _source BASE_DIRECTORY ${_source_dir} NORMALIZE OUTPUT_VARIABLE _path)
    file(RELATIVE_PATH _relative ${_folder} ${_path})
    string(APPEND _text "#include \"${_relative}\"\n")
    set_source_files_properties(${_source} PROPERTIES HEADER_FILE_ONLY ON)
    math(EXPR _count "${_count} + 1")
    if(_count EQUAL size)
      file(CONFIGURE OUTPUT ${_folder}/batch_${_index}.cxx CONTENT "${_text}" @ONLY)
      list(APPEND _batches ${_folder}/batch_${_index}.cxx)
      math(EXPR _index "${_index} + 1")
      set(_text "")
      set(_count 0)
    endif()
  endforeach()
  if(_count GREATER 0)
    file(CONFIGURE OUTPUT ${_folder}/batch_${_index}.cxx CONTENT "${_text}" @ONLY)
    list(APPEND _batches ${_folder}/batch_${_index}.cxx)
  endif()
  target_sources(${target} PRIVATE ${_batches})
endfunction()

# The libraries build as unity batches: the standard, JSON and engine headers are parsed once per
# batch instead of once per file, which more than halves a cold build. Batches of 16 cost the
# sanitized libraries' cold build 15 % less compiler time than batches of 8 (the game's 17 %): the
# shared headers are still much of a small batch's time. A rebuild after touching one file takes a
# few seconds more, and a sanitized compile at most 2 GB. KESH5_UNITY=OFF builds file by file.
option(KESH5_UNITY "Build the libraries in unity batches" ON)

# library_source_check: every library source compiled on its own, syntax only (tools/syntax-only),
# with its library's include folders, definitions and options. A batch hides a source that leans
# on what an earlier file of its batch included; here it fails, as KESH5_UNITY=OFF would. Not part
# of `all`; ./test checks the sources the branch changed (tools/check-library-sources).
if(NOT TARGET library_source_check)
  add_custom_target(library_source_check)
endif()
function(kesh5_add_library_source_check target)
  get_target_property(_sources ${target} SOURCES)
  get_target_property(_source_dir ${target} SOURCE_DIR)
  set(_wrappers "")
  foreach(_source IN LISTS _sources)
    if(NOT _source MATCHES "\\.(cpp|cc|cxx)$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH _source BASE_DIRECTORY ${_source_dir} NORMALIZE OUTPUT_VARIABLE _path)
    file(RELATIVE_PATH _relative ${PROJECT_SOURCE_DIR} ${_path})
    string(MAKE_C_IDENTIFIER ${_relative} _id)
    set(_wrapper ${CMAKE_BINARY_DIR}/library_source_check/${_id}.cpp)
    # By its path from the wrapper, as the batches do: not every library has the checkout's root
    # among its include folders. Written only when its text changes, so a reconfigure does not
    # check them all again.
    file(RELATIVE_PATH _included ${CMAKE_BINARY_DIR}/library_source_check ${_path})
    file(CONFIGURE OUTPUT ${_wrapper} CONTENT "#include \"${_included}\"\n" @ONLY)
    list(APPEND _wrappers ${_wrapper})
  endforeach()
  if(NOT _wrappers)
    return()
  endif()
  set(_check ${target}_library_check)
  add_library(${_check} OBJECT EXCLUDE_FROM_ALL ${_wrappers})
  # The library's own settings, read when the build is generated (after every call that sets them).
  target_include_directories(${_check} PRIVATE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
  target_compile_definitions(${_check} PRIVATE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
  target_compile_options(${_check} PRIVATE $<TARGET_PROPERTY:${target},COMPILE_OPTIONS> -Wno-subobject-linkage)
  set_target_properties(${_check} PROPERTIES UNITY_BUILD OFF CXX_COMPILER_LAUNCHER
                                             ${PROJECT_SOURCE_DIR}/tools/syntax-only)
  add_dependencies(library_source_check ${_check})
endfunction()

# The sanitized tree's libraries are compiled at -O1: the tests spend most of their time in the
# game's own code, which runs several times faster so, while the tests' sources stay at -O0 for
# debugging. GCC's -O1 warns of std::regex and std::function members it takes for uninitialised.
option(KESH5_SANITIZED_LIBRARY_O1 "Compile the libraries at -O1 in a sanitized Debug tree" ON)
function(kesh5_sanitized_library_optimisation target)
  if(KESH5_SANITIZED_LIBRARY_O1 AND KESH5_SANITIZE STREQUAL "address")
    target_compile_options(${target} PRIVATE $<$<CONFIG:Debug>:-O1 -Wno-maybe-uninitialized>)
  endif()
endfunction()

# kesh5_library_build_options(target [BATCH size]): the source check and the unity batches, of 16
# sources unless the library asks for another size.
function(kesh5_library_build_options target)
  cmake_parse_arguments(PARSE_ARGV 1 _library "" "BATCH" "")
  set(_size 16)
  if(_library_BATCH)
    set(_size ${_library_BATCH})
  endif()
  kesh5_add_library_source_check(${target})
  kesh5_sanitized_library_optimisation(${target})
  if(KESH5_UNITY)
    kesh5_unity_batches(${target} ${_size})
    # In a batch GCC takes each source for a header and warns when a class of the file holds a
    # type of the file's anonymous namespace; the batch is one translation unit, so it is not so.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# Thin static libraries: each archive names its objects instead of holding a copy of them. The
# sanitized debug objects run to gigabytes, and a full copy of each in its library doubled what a
# clean build needs on disk (CI's clean clone once ran out of it). Nothing installs the archives.
foreach(_lang C CXX)
  set(CMAKE_${_lang}_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${_lang}_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
endforeach()
