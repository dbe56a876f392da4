# Header-only third-party libraries used by every layer: GLM, nlohmann-json and stb
# (stb_image, stb_truetype; their implementations are compiled once in src/platform).
#
# Each comes out as an imported target, so its headers are system includes and our
# -Werror never fires inside them:
#   mp::glm     <glm/...>
#   mp::json    <nlohmann/json.hpp>
#   mp::stb     <stb_image.h> and <stb/stb_image.h>
#   mp::tweeny  <tweeny.h> and <tweeny/tweeny.h> (benchmarks only; optional)
#
# Native builds take them from the system. An Emscripten build must never see
# /usr/include as a whole (its libc headers would shadow the Emscripten ones), so there
# the three folders are found outside the Emscripten sysroot and exposed through symbolic
# links in the build tree, each on its own.

# The Emscripten toolchain searches only its sysroot, so the host's include folders are
# named explicitly; the headers are looked up one folder at a time.
function(mp_find_header_dir out header)
  find_path(${out} ${header} ${ARGN} PATHS /usr/local/include /usr/include NO_CMAKE_FIND_ROOT_PATH)
  if(NOT ${out})
    message(FATAL_ERROR "${header} not found: run scripts/setup")
  endif()
endfunction()

function(mp_imported_headers name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARGN}")
endfunction()

mp_find_header_dir(MP_STB_DIR stb_image.h PATH_SUFFIXES stb)

if(EMSCRIPTEN)
  mp_find_header_dir(MP_GLM_DIR glm/glm.hpp)
  mp_find_header_dir(MP_JSON_DIR nlohmann/json.hpp)
  set(links "${CMAKE_BINARY_DIR}/third_party_include")
  file(MAKE_DIRECTORY "${links}")
  file(CREATE_LINK "${MP_GLM_DIR}/glm" "${links}/glm" SYMBOLIC)
  file(CREATE_LINK "${MP_JSON_DIR}/nlohmann" "${links}/nlohmann" SYMBOLIC)
  file(CREATE_LINK "${MP_STB_DIR}" "${links}/stb" SYMBOLIC)
  mp_imported_headers(mp::glm "${links}")
  mp_imported_headers(mp::json "${links}")
  mp_imported_headers(mp::stb "${links}" "${links}/stb")
else()
  find_package(glm CONFIG REQUIRED)
  find_package(nlohmann_json 3 CONFIG REQUIRED)
  add_library(mp::glm ALIAS glm::glm)
  add_library(mp::json ALIAS nlohmann_json::nlohmann_json)
  # The folder above stb/ is the system include root; adding it is harmless (CMake
  # drops implicit include folders from the command line).
  get_filename_component(stb_parent "${MP_STB_DIR}" DIRECTORY)
  mp_imported_headers(mp::stb "${MP_STB_DIR}" "${stb_parent}")

  find_path(MP_TWEENY_DIR tweeny.h PATH_SUFFIXES tweeny)
  if(MP_TWEENY_DIR)
    get_filename_component(tweeny_parent "${MP_TWEENY_DIR}" DIRECTORY)
    mp_imported_headers(mp::tweeny "${MP_TWEENY_DIR}" "${tweeny_parent}")
  endif()
endif()
