# The game's content: text sources copied from content/Assets, sheets, fonts and sounds generated
# from the manifests in content/, then the archive "Assets/data.jet" and its digest, all laid out
# below KESH5_RESOURCE_DIR (the build's resource root, which the game and the tests look in).

set(KESH5_ARCHIVE_PASSWORD "4B45534835444154" CACHE STRING "Password of the asset archive (placeholder)")
set(KESH5_DATA_SALT_A "0x6b357331" CACHE STRING "Data-hash salt A, 32 bits (placeholder)")
set(KESH5_DATA_SALT_B "0x6b35736b35736b32" CACHE STRING "Data-hash salt B, 64 bits (placeholder)")
set(KESH5_DATA_SALT_C "0x6b357333" CACHE STRING "Data-hash salt C, 32 bits (placeholder)")

set(KESH5_RESOURCE_DIR ${CMAKE_BINARY_DIR}/resources)

# A second build tree of the same checkout reads the content a first one generated rather than
# drawing it all again (./test's optimised tree reads the debug tree's); the first tree's build
# keeps it current.
set(KESH5_CONTENT_FROM "" CACHE PATH "Resource root of another build tree to read the content from (empty: generate it here)")
if(KESH5_CONTENT_FROM)
  if(NOT IS_ABSOLUTE "${KESH5_CONTENT_FROM}")
    message(FATAL_ERROR "KESH5_CONTENT_FROM must be an absolute path")
  endif()
  set(KESH5_RESOURCE_DIR ${KESH5_CONTENT_FROM})
  add_custom_target(content)
  return()
endif()
set(_content_sources ${PROJECT_SOURCE_DIR}/content)
set(_content_tools ${PROJECT_SOURCE_DIR}/tools/content)

# Debian's interpreter first: it is the one python3-pil installs Pillow for.
find_program(KESH5_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(KESH5_PYTHON NAMES python3 REQUIRED)
execute_process(COMMAND ${KESH5_PYTHON} -c "import PIL" RESULT_VARIABLE _pil_missing OUTPUT_QUIET ERROR_QUIET)
if(_pil_missing)
  message(FATAL_ERROR "${KESH5_PYTHON} cannot import PIL: install python3-pil (tools/install-deps does)")
endif()

set(_content_outputs)
set(_generator_common ${_content_tools}/contentlib.py)

# Text content: copied as it stands, in one step (a process per file cost more than the copies).
file(GLOB_RECURSE _text_sources CONFIGURE_DEPENDS RELATIVE ${_content_sources} ${_content_sources}/Assets/*)
list(SORT _text_sources)
set(_text_list ${CMAKE_BINARY_DIR}/content-text-files.txt)
string(REPLACE ";" "\n" _text_listing "${_text_sources}")
file(CONFIGURE OUTPUT ${_text_list} CONTENT "${_text_listing}\n")
set(_text_inputs)
set(_text_outputs)
foreach(_file IN LISTS _text_sources)
  list(APPEND _text_inputs ${_content_sources}/${_file})
  list(APPEND _text_outputs ${KESH5_RESOURCE_DIR}/${_file})
endforeach()
add_custom_command(OUTPUT ${_text_outputs}
  COMMAND ${KESH5_PYTHON} -B ${_content_tools}/copy_assets.py ${_content_sources} ${KESH5_RESOURCE_DIR} ${_text_list}
  DEPENDS ${_text_inputs} ${_text_list} ${_content_tools}/copy_assets.py
  COMMENT "Copying the text content"
  VERBATIM)
list(APPEND _content_outputs ${_text_outputs})

# Runs a generator's --list at configure time; the manifest is a configure input, so a change to
# what it would write re-runs this.
function(_kesh5_list_outputs script manifest result)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${manifest} ${_content_tools}/${script})
  execute_process(COMMAND ${KESH5_PYTHON} -B ${_content_tools}/${script} --list ${manifest}
    OUTPUT_VARIABLE _listed OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _failed)
  if(_failed)
    message(FATAL_ERROR "${script} could not read ${manifest}")
  endif()
  set(${result} "${_listed}" PARENT_SCOPE)
endfunction()

# Runs a generator's --inputs at configure time: the files it reads, as configure inputs too, since
# they decide what it writes.
function(_kesh5_list_inputs script manifest result)
  execute_process(COMMAND ${KESH5_PYTHON} -B ${_content_tools}/${script} --inputs ${manifest}
    OUTPUT_VARIABLE _listed OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _failed)
  if(_failed)
    message(FATAL_ERROR "${script} could not read ${manifest}")
  endif()
  string(REPLACE "\n" ";" _listed "${_listed}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_listed})
  set(${result} "${_listed}" PARENT_SCOPE)
endfunction()

function(_kesh5_prefix_outputs relative result)
  set(_absolute)
  foreach(_file IN LISTS relative)
    list(APPEND _absolute ${KESH5_RESOURCE_DIR}/${_file})
  endforeach()
  set(${result} ${_absolute} PARENT_SCOPE)
endfunction()

# One generator run: the script over its manifest into the resource tree, with extra arguments.
function(_kesh5_generate script manifest outputs comment)
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${KESH5_PYTHON} -B ${_content_tools}/${script} ${manifest} ${KESH5_RESOURCE_DIR} ${ARGN}
    DEPENDS ${manifest} ${_content_tools}/${script} ${_generator_common}
    COMMENT "${comment}"
    VERBATIM)
endfunction()

# One generator over its manifest and the files the manifest names (its --inputs), in one step;
# those files go to `inputs_out` for the steps that read them too.
function(_kesh5_generate_from_inputs script manifest comment inputs_out)
  _kesh5_list_outputs(${script} ${manifest} _relative)
  _kesh5_prefix_outputs("${_relative}" _outputs)
  _kesh5_list_inputs(${script} ${manifest} _inputs)
  add_custom_command(OUTPUT ${_outputs}
    COMMAND ${KESH5_PYTHON} -B ${_content_tools}/${script} ${manifest} ${KESH5_RESOURCE_DIR}
    DEPENDS ${manifest} ${_inputs} ${_content_tools}/${script} ${_generator_common}
    COMMENT "${comment}"
    VERBATIM)
  set(_content_outputs ${_content_outputs} ${_outputs} PARENT_SCOPE)
  set(${inputs_out} ${_inputs} PARENT_SCOPE)
endfunction()

# Sprite sheets: one manifest, one step; pictures are rasterised from their SVG sources in
# content/art by rsvg-convert.
find_program(KESH5_RSVG_CONVERT NAMES rsvg-convert REQUIRED)
file(GLOB _sheet_manifests CONFIGURE_DEPENDS ${_content_sources}/sheets/*.json)
foreach(_manifest IN LISTS _sheet_manifests)
  _kesh5_list_outputs(sheets.py ${_manifest} _relative)
  _kesh5_prefix_outputs("${_relative}" _outputs)
  execute_process(COMMAND ${KESH5_PYTHON} -B ${_content_tools}/sheets.py --inputs ${_manifest}
    OUTPUT_VARIABLE _pictures OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _failed)
  if(_failed)
    message(FATAL_ERROR "sheets.py could not list the picture sources of ${_manifest}")
  endif()
  add_custom_command(OUTPUT ${_outputs}
    COMMAND ${KESH5_PYTHON} -B ${_content_tools}/sheets.py ${_manifest} ${KESH5_RESOURCE_DIR}
    DEPENDS ${_manifest} ${_pictures} ${_content_tools}/sheets.py ${_content_tools}/svgart.py
            ${_content_tools}/maps.py ${_content_tools}/masks.py ${_content_tools}/storeicons.py ${_generator_common}
    COMMENT "Drawing sheet ${_manifest}"
    VERBATIM)
  list(APPEND _content_outputs ${_outputs})
endforeach()

# The store's item icons: a layout per icon of the catalogue and the skins, showing its cell of the
# sheet that names content/store_icons.json (drawn by the sheet step above). The catalogue and the
# skins decide which layouts there are, so they are configure inputs too.
_kesh5_generate_from_inputs(storeicons.py ${_content_sources}/store_icons.json "Laying out the store's item icons"
  _store_icon_inputs)

# Fonts: one step per font, so they render in parallel.
set(_font_manifest ${_content_sources}/fonts.json)
_kesh5_list_outputs(fonts.py ${_font_manifest} _font_lines)
string(REPLACE "\n" ";" _font_lines "${_font_lines}")
foreach(_line IN LISTS _font_lines)
  string(REPLACE "|" ";" _parts "${_line}")
  list(POP_FRONT _parts _font)
  _kesh5_prefix_outputs("${_parts}" _outputs)
  _kesh5_generate(fonts.py ${_font_manifest} "${_outputs}" "Rendering font ${_font}" ${_font})
  list(APPEND _content_outputs ${_outputs})
endforeach()

# Sounds.
set(_sound_manifest ${_content_sources}/sounds.json)
_kesh5_list_outputs(sounds.py ${_sound_manifest} _relative)
_kesh5_prefix_outputs("${_relative}" _outputs)
_kesh5_generate(sounds.py ${_sound_manifest} "${_outputs}" "Synthesising sounds")
list(APPEND _content_outputs ${_outputs})

# Weekly challenges: matches the double's relay recorded, made into the files the double serves
# beside the published settings (none at present: the week's challenge is the scripted one below).
_kesh5_list_outputs(challenges.py ${_content_sources}/challenges.json _relative)
if(_relative)
  _kesh5_generate_from_inputs(challenges.py ${_content_sources}/challenges.json "Making the weekly challenges"
    _challenge_inputs)
endif()

# The club rule sets: one for each choice of up to three club rules, with the rule sets' cache list.
_kesh5_list_outputs(rulesets.py ${_content_sources}/rulesets.json _relative)
_kesh5_prefix_outputs("${_relative}" _outputs)
_kesh5_generate(rulesets.py ${_content_sources}/rulesets.json "${_outputs}" "Writing the club rule sets")
list(APPEND _content_outputs ${_outputs})

# Placement masks: drawn from the map manifest and the sides' path files, which they also read.
set(_mask_manifest ${_content_sources}/maps.json)
_kesh5_generate_from_inputs(masks.py ${_mask_manifest} "Drawing placement masks" _mask_inputs)

# What a player sees of the maps: each map's sheet (backgrounds drawn along the same path files)
# and each half's props layout with the decoration layouts it places.
_kesh5_list_outputs(maps.py ${_mask_manifest} _relative)
_kesh5_prefix_outputs("${_relative}" _outputs)
add_custom_command(OUTPUT ${_outputs}
  COMMAND ${KESH5_PYTHON} -B ${_content_tools}/maps.py ${_mask_manifest} ${KESH5_RESOURCE_DIR}
  DEPENDS ${_mask_manifest} ${_mask_inputs} ${_content_tools}/maps.py ${_content_tools}/masks.py ${_generator_common}
  COMMENT "Drawing map backgrounds and props"
  VERBATIM)
list(APPEND _content_outputs ${_outputs})

# Music: synthesised as WAV into the work folder, then encoded as the MP3 the game names. The
# encoder is a build tool, built without the sanitizers of the configuration.
add_executable(kesh5_encode_mp3 ${_content_tools}/encode_mp3.cpp)
set_property(TARGET kesh5_encode_mp3 PROPERTY COMPILE_OPTIONS -Wall -Wextra)
set_property(TARGET kesh5_encode_mp3 PROPERTY LINK_OPTIONS "")
target_link_libraries(kesh5_encode_mp3 PRIVATE PkgConfig::SNDFILE)
set(_content_work ${CMAKE_BINARY_DIR}/content-work)
execute_process(COMMAND ${KESH5_PYTHON} -B ${_content_tools}/sounds.py --list-tracks ${_sound_manifest}
  OUTPUT_VARIABLE _tracks OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _failed)
if(_failed)
  message(FATAL_ERROR "sounds.py could not read ${_sound_manifest}")
endif()
string(REPLACE "\n" ";" _tracks "${_tracks}")
foreach(_track IN LISTS _tracks)
  set(_output ${KESH5_RESOURCE_DIR}/Assets/Audio/${_track})
  add_custom_command(OUTPUT ${_output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_content_work} ${KESH5_RESOURCE_DIR}/Assets/Audio
    COMMAND ${KESH5_PYTHON} -B ${_content_tools}/sounds.py --track ${_sound_manifest} ${_track} ${_content_work}/${_track}.wav
    COMMAND $<TARGET_FILE:kesh5_encode_mp3> ${_content_work}/${_track}.wav ${_output}
    DEPENDS ${_sound_manifest} ${_content_tools}/sounds.py ${_generator_common} kesh5_encode_mp3
    COMMENT "Composing ${_track}"
    VERBATIM)
  list(APPEND _content_outputs ${_output})
endforeach()

# The recorded ghost a new player's first arena match is played against: the match harness plays
# its scripted match on the content above and records the ghost's side (tools/newplayer-ghost).
set(_newplayer_manifest ${_content_sources}/newplayer.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_newplayer_manifest})
file(READ ${_newplayer_manifest} _newplayer_text)
string(JSON _newplayer_id GET "${_newplayer_text}" id)
string(JSON _newplayer_script GET "${_newplayer_text}" script)
set(_newplayer_output ${KESH5_RESOURCE_DIR}/Assets/JSON/NewPlayerData/${_newplayer_id})
add_custom_command(OUTPUT ${_newplayer_output}
  COMMAND ${CMAKE_COMMAND} -E env KESH5_RESOURCES=${KESH5_RESOURCE_DIR} ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:newplayer-ghost> ${_newplayer_manifest} ${KESH5_RESOURCE_DIR}
  DEPENDS newplayer-ghost ${_newplayer_manifest} ${_content_sources}/${_newplayer_script} ${_content_outputs}
  COMMENT "Recording the new player's ghost match"
  VERBATIM)
list(APPEND _content_outputs ${_newplayer_output})

# The weekly challenge: a scripted match on the same content, recorded the same way, whose recorded
# player holds out over the rounds the challenge asks the player to outlast.
set(_challenge_manifest ${_content_sources}/weeklychallenge.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_challenge_manifest})
file(READ ${_challenge_manifest} _challenge_text)
string(JSON _challenge_script GET "${_challenge_text}" script)
string(JSON _challenge_file GET "${_challenge_text}" output)
set(_challenge_output ${KESH5_RESOURCE_DIR}/${_challenge_file})
add_custom_command(OUTPUT ${_challenge_output}
  COMMAND ${CMAKE_COMMAND} -E env KESH5_RESOURCES=${KESH5_RESOURCE_DIR} ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:newplayer-ghost> ${_challenge_manifest} ${KESH5_RESOURCE_DIR}
  DEPENDS newplayer-ghost ${_challenge_manifest} ${_content_sources}/${_challenge_script} ${_content_outputs}
  COMMENT "Recording the weekly challenge's match"
  VERBATIM)
list(APPEND _content_outputs ${_challenge_output})
# The double serves every challenge file it finds there: one no longer made must not stay behind
# in an older build's folder.
file(GLOB _challenge_files ${KESH5_RESOURCE_DIR}/Assets/JSON/ServerSettings/Challenges/*.challenge)
foreach(_file IN LISTS _challenge_files)
  if(NOT _file IN_LIST _content_outputs)
    file(REMOVE ${_file})
  endif()
endforeach()

# The archive packs every file above, so it depends on all of them; a file that is no longer
# produced is removed by the clean-up below before packing.
set(_pack_list ${CMAKE_BINARY_DIR}/content-files.txt)
set(_pack_relative)
foreach(_output IN LISTS _content_outputs)
  file(RELATIVE_PATH _relative ${KESH5_RESOURCE_DIR} ${_output})
  list(APPEND _pack_relative ${_relative})
endforeach()
list(SORT _pack_relative)
string(REPLACE ";" "\n" _pack_text "${_pack_relative}")
file(CONFIGURE OUTPUT ${_pack_list} CONTENT "${_pack_text}\n")

# The settings reach the packer through a file, not its command line, so build logs never show them.
set(_pack_settings ${CMAKE_BINARY_DIR}/content-settings.json)
file(CONFIGURE OUTPUT ${_pack_settings} CONTENT [=[{
  "archive_password": "@KESH5_ARCHIVE_PASSWORD@",
  "salt_a": "@KESH5_DATA_SALT_A@",
  "salt_b": "@KESH5_DATA_SALT_B@",
  "salt_c": "@KESH5_DATA_SALT_C@"
}
]=] @ONLY)

add_custom_command(
  OUTPUT ${KESH5_RESOURCE_DIR}/Assets/data.jet ${KESH5_RESOURCE_DIR}/Assets/data.brz
  COMMAND ${KESH5_PYTHON} -B ${_content_tools}/pack.py ${KESH5_RESOURCE_DIR} ${_pack_list} ${_pack_settings}
  DEPENDS ${_content_outputs} ${_pack_list} ${_pack_settings} ${_content_tools}/pack.py ${_generator_common}
  COMMENT "Packing Assets/data.jet"
  VERBATIM)

add_custom_target(content ALL
  DEPENDS ${KESH5_RESOURCE_DIR}/Assets/data.jet ${KESH5_RESOURCE_DIR}/Assets/data.brz)
