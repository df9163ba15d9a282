# Open until the list is filled, the list, fast find, search and the duplicate test on 1k/10k/100k-record books.
orvik_bench(bench_mainwindow SOURCES ${CMAKE_CURRENT_LIST_DIR}/mainwindow_bench.cpp
  LIBS notes_mainwindow Qt6::Widgets)
