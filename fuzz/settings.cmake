# The settings-file reader and writer on any bytes: a read must not fail, and a key written must
# read back as written. The shell sources are built in directly so they are instrumented.
orvik_fuzz(fuzz_settings
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/settings_fuzz.cpp
          ${ORVIK_FUZZ_SHELL_SOURCES}
  LIBS notes_resources Qt6::Gui ${ORVIK_FUZZ_SHELL_LIBS})
