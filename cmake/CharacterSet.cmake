# The 8 by 14 character set is generated at build time from console fonts that
# Debian ships; nothing of the fonts is kept in the repository. The main font
# gives nearly every glyph; the second, of the same VGA design, only the
# triangles that the main one lacks (tools/glyph_substitutions.h).
set(TARVIK_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(TARVIK_CHARACTER_SET_SOURCE ${TARVIK_GENERATED_DIR}/screen/character_set_table.cpp)
set(TARVIK_CONSOLE_FONT /usr/share/consolefonts/Uni2-VGA14.psf.gz CACHE FILEPATH
  "The 8 by 14 console font (PSF, gzip-compressed) of the character set")
set(TARVIK_SECOND_CONSOLE_FONT /usr/share/consolefonts/FullGreek-VGA14.psf.gz CACHE FILEPATH
  "The 8 by 14 console font that gives the glyphs the main one lacks")

foreach(font ${TARVIK_CONSOLE_FONT} ${TARVIK_SECOND_CONSOLE_FONT})
  if(NOT EXISTS ${font})
    message(FATAL_ERROR
      "The console font ${font} is missing. It comes with the Debian package "
      "console-setup-linux: apt-get install console-setup-linux")
  endif()
endforeach()

if(CMAKE_CROSSCOMPILING)
  # The tool runs during the build, so it is made for the build machine.
  include(cmake/BuildMachineTool.cmake)
else()
  find_package(ZLIB REQUIRED)
  add_executable(make_character_set tools/make_character_set.cpp tools/psf_font.cpp)
  target_link_libraries(make_character_set PRIVATE ZLIB::ZLIB)
  # The tool reads the code page table the keyboard uses from the system's source.
  target_include_directories(make_character_set PRIVATE ${CMAKE_SOURCE_DIR}/src)
  set(TARVIK_CHARACTER_SET_TOOL make_character_set)
endif()

file(MAKE_DIRECTORY ${TARVIK_GENERATED_DIR}/screen)
add_custom_command(
  OUTPUT ${TARVIK_CHARACTER_SET_SOURCE}
  COMMAND ${TARVIK_CHARACTER_SET_TOOL} ${TARVIK_CONSOLE_FONT} ${TARVIK_SECOND_CONSOLE_FONT}
          ${TARVIK_CHARACTER_SET_SOURCE}
  DEPENDS ${TARVIK_CHARACTER_SET_TOOL} ${TARVIK_CONSOLE_FONT} ${TARVIK_SECOND_CONSOLE_FONT}
  COMMENT "Making the 8 by 14 character set from the console fonts"
  VERBATIM)
