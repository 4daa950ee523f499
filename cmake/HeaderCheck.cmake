# header_check: compiles every header of the game, the engine, the map editor, the platform layer
# and the services double on its own, one generated source per header that includes nothing else,
# so a header that leans on what its includers happened to include before it fails here. Not part of `all`;
# ./test builds it.
function(kesh5_add_header_check)
  file(GLOB_RECURSE _headers RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/Framework/*.h
    ${PROJECT_SOURCE_DIR}/Game/*.h
    ${PROJECT_SOURCE_DIR}/Editor/*.h
    ${PROJECT_SOURCE_DIR}/platform/*.h
    ${PROJECT_SOURCE_DIR}/services/*.h)
  list(SORT _headers)
  set(_sources)
  foreach(_header IN LISTS _headers)
    string(MAKE_C_IDENTIFIER ${_header} _name)
    set(_source ${PROJECT_BINARY_DIR}/header_check/${_name}.cpp)
    # Written only when its text changes, so a reconfigure does not rebuild them all.
    file(CONFIGURE OUTPUT ${_source} CONTENT "#include \"${_header}\"\n" @ONLY)
    list(APPEND _sources ${_source})
  endforeach()

  add_library(header_check OBJECT EXCLUDE_FROM_ALL ${_sources})
  # One header a file: a batch or a precompiled header would hide what a header leaves out.
  set_target_properties(header_check PROPERTIES UNITY_BUILD OFF DISABLE_PRECOMPILE_HEADERS ON)
  # Only whether each header compiles matters: no debug info, no sanitizer code, which halves the
  # time these few hundred files take.
  target_compile_options(header_check PRIVATE -g0 -fno-sanitize=all)
  target_link_libraries(header_check PRIVATE game platform_linux kesh5_services_http)
  if(TARGET kesh5_services_relay)
    target_link_libraries(header_check PRIVATE kesh5_services_relay)
  endif()
  # The generated files of the build (build facts, the services' location) come first.
  add_dependencies(header_check kesh5-services)
endfunction()
