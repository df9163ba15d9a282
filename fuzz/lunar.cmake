# The lunar engine instrumented for coverage (linked as the plain library it would show the
# fuzzer only the harness's own edges).
target_compile_options(calendar_lunar PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
orvik_fuzz(fuzz_lunar SOURCES ${CMAKE_CURRENT_LIST_DIR}/lunar_fuzz.cpp LIBS calendar_lunar)
