# The character-set tool for a cross build (the browser edition): compiled by
# the build machine's own compiler, since the target's programs cannot run
# during the build.
find_program(TARVIK_BUILD_MACHINE_CXX NAMES c++ g++ clang++ REQUIRED)
set(TARVIK_CHARACTER_SET_TOOL ${CMAKE_BINARY_DIR}/build-machine/make_character_set)
set(tool_sources ${CMAKE_SOURCE_DIR}/tools/make_character_set.cpp ${CMAKE_SOURCE_DIR}/tools/psf_font.cpp)
add_custom_command(
  OUTPUT ${TARVIK_CHARACTER_SET_TOOL}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/build-machine
  COMMAND ${TARVIK_BUILD_MACHINE_CXX} -std=c++20 -O2 -I${CMAKE_SOURCE_DIR}/src ${tool_sources}
          -lz -o ${TARVIK_CHARACTER_SET_TOOL}
  DEPENDS ${tool_sources} ${CMAKE_SOURCE_DIR}/tools/psf_font.h ${CMAKE_SOURCE_DIR}/tools/glyph_substitutions.h
          ${CMAKE_SOURCE_DIR}/src/screen/text/pc_code_page.h
  COMMENT "Making the character-set tool for the build machine"
  VERBATIM)
