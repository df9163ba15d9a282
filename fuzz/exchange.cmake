# The import readers on any bytes: text files (whole and in pieces), vCards, xBase tables with
# memo files, and the Access reader program's output as the program decodes it. The drivers are built in directly so they
# are instrumented.
set(EXCHANGE_FORMATS
  ${PROJECT_SOURCE_DIR}/notes/exchange/formats/TextFile.cpp
  ${PROJECT_SOURCE_DIR}/notes/exchange/formats/XbaseFile.cpp
  ${PROJECT_SOURCE_DIR}/notes/exchange/formats/AccessFile.cpp
  ${PROJECT_SOURCE_DIR}/notes/exchange/formats/VCard.cpp)
orvik_fuzz(fuzz_exchange SOURCES ${CMAKE_CURRENT_LIST_DIR}/exchange_fuzz.cpp ${EXCHANGE_FORMATS} LIBS notes_shell Qt6::Core)
