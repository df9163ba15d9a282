orvik_fuzz(fuzz_lunar SOURCES ${CMAKE_CURRENT_LIST_DIR}/lunar_fuzz.cpp LIBS calendar_lunar)
