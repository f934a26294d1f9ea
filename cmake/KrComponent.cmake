# A component folder: one static library of its portable sources and, with
# Winelib, a second one of its Win32-facing `*-win32.cpp` sources; and one test
# program per `tests/*-test.cpp` (native, label `native`) or
# `tests/*-win32-test.cpp` (Winelib, run under wine, label `wine`).

# kr_component_library(NAME [LINK libs...])
function(kr_component_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LINK")
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  set(win32_sources ${sources})
  list(FILTER sources EXCLUDE REGEX "-win32\\.cpp$")
  list(FILTER win32_sources INCLUDE REGEX "-win32\\.cpp$")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC ${arg_LINK})
  else()
    # A folder whose first sources have not landed yet still configures.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${name} INTERFACE ${arg_LINK})
  endif()
  if(KR_WITH_WINE AND win32_sources)
    add_library(${name}_win32 STATIC ${win32_sources})
    target_link_libraries(${name}_win32 PUBLIC ${name})
    kr_win32_target(${name}_win32)
  endif()
endfunction()

# kr_component_tests(LINK libs...) from the folder's tests/ CMakeLists.
# The tests named in DATA_TESTS read scripts or files kept beside them: they
# find them through KR_TEST_DIR, the folder of their sources, since the file
# name the compiler gives a source can be relative to the build folder.
function(kr_test_data_folder test data_tests)
  if(test IN_LIST data_tests)
    target_compile_definitions(${test} PRIVATE KR_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
endfunction()

# kr_add_native_gtest(NAME [LINK libs...]): a GoogleTest program NAME from
# NAME.cpp, linked with LINK, whose cases are tests labelled native.
function(kr_add_native_gtest name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LINK")
  add_executable(${name} ${name}.cpp)
  target_link_libraries(${name} PRIVATE ${arg_LINK} GTest::gtest GTest::gtest_main)
  # Case names only: a parameter printed into the name would carry raw bytes
  # (pointers among them) that change from build to build.
  gtest_discover_tests(${name} NO_PRETTY_VALUES PROPERTIES LABELS native DISCOVERY_TIMEOUT 60)
endfunction()

function(kr_component_tests)
  if(NOT KR_WITH_TESTS)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "LINK;WIN32_LINK;DATA_TESTS")
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*-test.cpp")
  set(win32_sources ${sources})
  list(FILTER sources EXCLUDE REGEX "-win32-test\\.cpp$")
  list(FILTER win32_sources INCLUDE REGEX "-win32-test\\.cpp$")
  foreach(source ${sources})
    get_filename_component(test ${source} NAME_WE)
    kr_add_native_gtest(${test} LINK ${arg_LINK})
    kr_test_data_folder(${test} "${arg_DATA_TESTS}")
  endforeach()
  set(win32_link "")
  foreach(lib ${arg_WIN32_LINK})
    if(TARGET ${lib})
      list(APPEND win32_link ${lib})
    endif()
  endforeach()
  if(KR_WITH_WINE)
    foreach(source ${win32_sources})
      get_filename_component(test ${source} NAME_WE)
      add_executable(${test} ${source})
      # GoogleTest's headers are those of its glibc build: they must not see
      # the _WIN32 that Winelib defines.
      target_compile_options(${test} PRIVATE -U_WIN32)
      target_link_libraries(${test} PRIVATE ${win32_link} ${arg_LINK} GTest::gtest GTest::gtest_main)
      kr_test_data_folder(${test} "${arg_DATA_TESTS}")
      kr_win32_target(${test})
      kr_add_wine_test(${test} ${test} GTEST)
    endforeach()
  endif()
endfunction()
