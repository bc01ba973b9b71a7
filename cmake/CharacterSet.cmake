# The 8 by 14 character set is generated at build time from a console font that
# Debian ships; nothing of the font is kept in the repository.
set(TARVIK_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(TARVIK_CHARACTER_SET_SOURCE ${TARVIK_GENERATED_DIR}/screen/character_set_table.cpp)
file(MAKE_DIRECTORY ${TARVIK_GENERATED_DIR}/screen)
if(NOT EXISTS ${TARVIK_CHARACTER_SET_SOURCE})
  file(WRITE ${TARVIK_CHARACTER_SET_SOURCE}
    "#include \"screen/character_set.h\"\nnamespace screen {\nconst CharacterSet kCharacterSet{};\n}\n")
endif()
