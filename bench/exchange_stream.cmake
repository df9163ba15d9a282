# vCard and CSV import/export of 1k/10k/100k records against the plain parsers, and the peak
# memory of notes-cli doing the same beside that of opening the book.
orvik_bench(bench_exchange_stream SOURCES ${CMAKE_CURRENT_LIST_DIR}/exchange_stream.cpp
  LIBS notes_exchange_core Qt6::Gui)
add_dependencies(bench_exchange_stream notes-cli)
