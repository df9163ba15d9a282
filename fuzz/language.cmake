# Language files: any bytes as the file named by LanguageFile, looked up through GetText and
# GetMenu as every window does.
orvik_fuzz(fuzz_language
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/language_fuzz.cpp
          ${PROJECT_SOURCE_DIR}/notes/shell/Settings.cpp
          ${PROJECT_SOURCE_DIR}/notes/shell/LegacyText.cpp
          ${PROJECT_SOURCE_DIR}/notes/shell/Language.cpp
          ${PROJECT_SOURCE_DIR}/notes/shell/AppState.cpp
          ${PROJECT_SOURCE_DIR}/notes/shell/InterfaceFont.cpp
  LIBS notes_resources Qt6::Gui)
