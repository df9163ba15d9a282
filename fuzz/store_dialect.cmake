# The old engine's SQL dialect: statement translation and the like-pattern matcher.
orvik_fuzz(fuzz_store_dialect
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/store_dialect_fuzz.cpp
          ${PROJECT_SOURCE_DIR}/notes/store/engine/Dialect.cpp
  LIBS Qt6::Core)
