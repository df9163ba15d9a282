# The field-name rules and the name check on OK on any names: the names a data file's layout row
# holds and the names typed in the layout dialog. The rules are built in directly so they are
# instrumented.
orvik_fuzz(fuzz_fields
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fields_fuzz.cpp
          ${PROJECT_SOURCE_DIR}/notes/fields/core/FieldRules.cpp
  LIBS notes_store notes_shell)
