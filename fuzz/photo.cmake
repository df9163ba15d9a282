# Picture files a user opens in the photo dialog, through the image, the resampler, the encoder
# and the crop geometry. The core sources are built in directly so they are instrumented.
orvik_fuzz(fuzz_photo
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/photo_fuzz.cpp
          ${PROJECT_SOURCE_DIR}/notes/photos/core/cDIBSection.cpp
          ${PROJECT_SOURCE_DIR}/notes/photos/core/JpegLibrary.cpp
          ${PROJECT_SOURCE_DIR}/notes/photos/core/PhotoCrop.cpp
  LIBS Qt6::Gui orvik_turbojpeg_runtime)
