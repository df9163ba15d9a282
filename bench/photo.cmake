# The baseline calls TurboJPEG itself.
orvik_bench(bench_photo SOURCES ${CMAKE_CURRENT_LIST_DIR}/photo_bench.cpp LIBS notes_photos_core PkgConfig::TURBOJPEG)
