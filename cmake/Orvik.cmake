# orvik_library(<name> [QT <components...>] [DEPS <targets...>] [PRIVATE_DEPS <targets...>])
# Builds one static library from the .cpp/.h files of the current folder (not its subfolders),
# so adding a file to a folder needs no edit here. DEPS states who may use whom.
function(orvik_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set(compiled ${sources})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  if(NOT compiled)
    # A subsystem not built yet: an interface target keeps the dependency graph whole.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  # Headers are included by their path below the source root: "notes/store/DataFile.h".
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# orvik_dlopen_library(<target> <pkg-config prefix> <define>)
# An interface target for a C library that the program loads with dlopen when it is first used
# rather than at every start: its headers, the run-time name of the library (its SONAME, as the
# compile definition <define>) and libdl. The package depends on it explicitly (packaging/).
function(orvik_dlopen_library target prefix define)
  list(GET ${prefix}_LINK_LIBRARIES 0 library)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${library} OUTPUT_VARIABLE dump ERROR_QUIET)
  string(REGEX MATCH "SONAME +([^ \n]+)" found "${dump}")
  if(NOT CMAKE_MATCH_1)
    message(FATAL_ERROR "no SONAME in ${library}")
  endif()
  add_library(${target} INTERFACE)
  target_include_directories(${target} INTERFACE ${${prefix}_INCLUDE_DIRS})
  target_compile_definitions(${target} INTERFACE ${define}="${CMAKE_MATCH_1}")
  target_link_libraries(${target} INTERFACE ${CMAKE_DL_LIBS})
endfunction()

# orvik_module(<target> ENTRY <file.cpp> ARCHIVES <static libraries...> LIBS <shared libraries...>)
# A module notes loads the first time its feature is used (notes/modules): the entry file and
# the code of ARCHIVES, which are built position independent for it. Everything else it calls
# (store, dialogs, settings) it takes from the executable that loads it, which exports its
# symbols for that; so it is built only into the module's own libraries, and the program's state
# exists once. It lands beside the executables, where notes looks for it.
function(orvik_module target)
  cmake_parse_arguments(ARG "" "ENTRY" "ARCHIVES;LIBS" ${ARGN})
  add_library(${target} MODULE ${ARG_ENTRY})
  set_target_properties(${target} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  foreach(archive IN LISTS ARG_ARCHIVES)
    set_target_properties(${archive} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_link_libraries(${target} PRIVATE $<TARGET_FILE:${archive}>)
    add_dependencies(${target} ${archive})
  endforeach()
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
endfunction()
