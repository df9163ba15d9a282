# Language files: any bytes as the file named by LanguageFile, looked up through GetText and
# GetMenu as every window does.
orvik_fuzz(fuzz_language
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/language_fuzz.cpp
          ${ORVIK_FUZZ_SHELL_SOURCES}
  LIBS notes_resources Qt6::Gui ${ORVIK_FUZZ_SHELL_LIBS})
