# Shared compile options for every target of our own code.
add_library(stagehand_options INTERFACE)
target_compile_options(stagehand_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
  -Wunused -Woverloaded-virtual -Wconversion
  -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough
  # Lets square-root and magnitude loops vectorise; nothing of ours reads errno after maths.
  -fno-math-errno)
option(STAGEHAND_WERROR "Treat warnings in our own code as errors (on in CI)" OFF)
if(STAGEHAND_WERROR)
  target_compile_options(stagehand_options INTERFACE -Werror)
endif()
# Diagnostics only (the clang-check preset, run in CI): every source of ours is compiled for its
# warnings and writes no object, so nothing is linked; each library and program is an empty stamp.
option(STAGEHAND_CHECK_ONLY "Compile our sources for their diagnostics only, linking nothing" OFF)
if(STAGEHAND_CHECK_ONLY)
  target_compile_options(stagehand_options INTERFACE -fsyntax-only)
  foreach(lang C CXX)
    set(CMAKE_${lang}_LINK_EXECUTABLE "${CMAKE_COMMAND} -E touch <TARGET>")
    set(CMAKE_${lang}_ARCHIVE_CREATE "${CMAKE_COMMAND} -E touch <TARGET>")
    set(CMAKE_${lang}_ARCHIVE_FINISH "")
  endforeach()
endif()
target_include_directories(stagehand_options INTERFACE ${PROJECT_SOURCE_DIR})

set(STAGEHAND_RESOURCE_DIR ${PROJECT_SOURCE_DIR}/resources CACHE PATH "Root of the app's resources")

# Where `cmake --install` puts the resources (with the fonts under Fonts/), and the same place seen
# from the installed binary, which finds it from its own folder.
include(GNUInstallDirs)
set(STAGEHAND_INSTALL_RESOURCES ${CMAKE_INSTALL_DATADIR}/stagehand/resources)
file(RELATIVE_PATH STAGEHAND_RESOURCES_FROM_BINARY ${CMAKE_INSTALL_FULL_BINDIR}
  ${CMAKE_INSTALL_FULL_DATADIR}/stagehand/resources)

# The sanitizer builds compile the test programs' own code unoptimised: half the build's time goes
# into optimising test bodies, which only call the code under test (that keeps the build's level).
option(STAGEHAND_TESTS_UNOPTIMISED "Compile the test programs' own sources at -O0" OFF)

# stagehand_add_test(NAME SOURCES ... LIBS ... [LABELS ...])
# One GoogleTest executable; its tests are listed to ctest when ctest runs.
function(stagehand_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE stagehand_options ${T_LIBS} GTest::gmock GTest::gtest_main)
  if(STAGEHAND_TESTS_UNOPTIMISED)
    target_compile_options(${name} PRIVATE -O0)
  endif()
  target_compile_definitions(${name} PRIVATE
    STAGEHAND_RESOURCE_DIR="${STAGEHAND_RESOURCE_DIR}"
    STAGEHAND_FIXTURE_DIR="${PROJECT_SOURCE_DIR}/../shared/fixtures")
  # A hang guard, not a speed check: a loaded 2-core machine runs an end-to-end test of several
  # app runs under the sanitizers for minutes.
  set(props TIMEOUT 600)
  if(T_LABELS)
    # Several labels travel as one escaped list, so none is taken for a property name.
    string(REPLACE ";" "\\;" labels "${T_LABELS}")
    list(APPEND props LABELS "${labels}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${props})
  # The audio-thread tests, which CI also builds on their own under ThreadSanitizer.
  if("realtime" IN_LIST T_LABELS)
    set_property(GLOBAL APPEND PROPERTY STAGEHAND_REALTIME_TESTS ${name})
  endif()
endfunction()

# stagehand_add_bench(NAME SOURCES ... LIBS ...)
function(stagehand_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE stagehand_options ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
