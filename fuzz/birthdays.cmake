# Typed and stored lunar birthdays: the text reader is built in directly so it is instrumented.
orvik_fuzz(fuzz_birthdays
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/birthdays_fuzz.cpp
          ${PROJECT_SOURCE_DIR}/notes/birthdays/core/LunarBirthday.cpp
  LIBS Qt6::Core calendar_lunar)
