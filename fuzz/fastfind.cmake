# The fast-find query and the number and date texts of the field boxes. The two sources are
# built in directly: the window library around them needs a display stack the fuzzer does not.
orvik_fuzz(fuzz_fastfind
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fastfind.cpp
          ${PROJECT_SOURCE_DIR}/notes/mainwindow/FastFind.cpp
          ${PROJECT_SOURCE_DIR}/notes/mainwindow/FieldValues.cpp
          ${PROJECT_SOURCE_DIR}/notes/birthdays/core/LunarBirthday.cpp
  LIBS Qt6::Core calendar_lunar)
