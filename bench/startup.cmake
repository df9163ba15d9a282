add_executable(bench_minimal_window ${CMAKE_CURRENT_LIST_DIR}/minimal_window.cpp)
target_link_libraries(bench_minimal_window PRIVATE Qt6::Widgets)
set_target_properties(bench_minimal_window PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench/helpers)

orvik_bench(bench_startup SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup.cpp LIBS Qt6::Core)
add_dependencies(bench_startup notes bench_minimal_window)
target_compile_definitions(bench_startup PRIVATE
  NOTES_EXE="$<TARGET_FILE:notes>" MINIMAL_EXE="$<TARGET_FILE:bench_minimal_window>")
