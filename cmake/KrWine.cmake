# Winelib support: Win32-facing targets compile and link with `wineg++ -mcygwin`
# while portable libraries stay on the plain compiler; tests of such programs run
# under xvfb and wine with a prefix made once per test run in the build tree.

# The runner's pass rule for GoogleTest programs and its locale need no wine
# of their own, nor does the test script's summary.
add_test(NAME wine-run-pass-rule COMMAND "${CMAKE_SOURCE_DIR}/tools/tests/wine-run-test")
add_test(NAME test-script-summary COMMAND "${CMAKE_SOURCE_DIR}/tools/tests/test-script-test")
set_tests_properties(wine-run-pass-rule test-script-summary PROPERTIES LABELS native)

if(NOT KR_WITH_WINE)
  return()
endif()

find_program(KR_WINEGXX NAMES wineg++ wineg++-stable PATHS /usr/lib/wine REQUIRED)
find_program(KR_WINE NAMES wine64 wine PATHS /usr/lib/wine REQUIRED)
find_program(KR_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine REQUIRED)
find_program(KR_XVFB_RUN NAMES xvfb-run REQUIRED)
find_program(KR_XVFB NAMES Xvfb REQUIRED)

set(KR_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix")
set(KR_WINE_LAUNCHER "${CMAKE_SOURCE_DIR}/tools/wine-cxx")
set(KR_WINE_RUN "${CMAKE_SOURCE_DIR}/tools/wine-run")
# What the wine runner reads from the environment of every wine test.
set(KR_WINE_TEST_ENVIRONMENT
  "WINEPREFIX=${KR_WINEPREFIX};KR_WINE=${KR_WINE};KR_WINESERVER=${KR_WINESERVER};KR_XVFB_RUN=${KR_XVFB_RUN};KR_XVFB=${KR_XVFB}")

# Makes TARGET a Win32-facing target: its sources compile with wineg++ and, for
# executables, the link writes NAME.exe.so beside a NAME.exe launcher.
function(kr_win32_target target)
  set_target_properties(${target} PROPERTIES
    CXX_COMPILER_LAUNCHER "${KR_WINE_LAUNCHER};${KR_WINEGXX}"
    CXX_LINKER_LAUNCHER "${KR_WINE_LAUNCHER};${KR_WINEGXX}")
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "EXECUTABLE")
    # The program is linked as a shared object (NAME.exe.so), so its own code
    # is compiled as for a shared object too, not as a position-independent
    # executable.
    set_target_properties(${target} PROPERTIES SUFFIX ".exe")
    target_compile_options(${target} PRIVATE -fPIC)
  endif()
endfunction()

# The prefix every wine test shares, made fresh at the start of each test run.
add_test(NAME wine-prefix-setup
  COMMAND "${KR_WINE_RUN}" --setup --shared-display)
add_test(NAME wine-prefix-cleanup
  COMMAND "${KR_WINE_RUN}" --cleanup)
set_tests_properties(wine-prefix-setup PROPERTIES FIXTURES_SETUP wineprefix LABELS wine
  ENVIRONMENT "${KR_WINE_TEST_ENVIRONMENT}")
set_tests_properties(wine-prefix-cleanup PROPERTIES FIXTURES_CLEANUP wineprefix LABELS wine
  ENVIRONMENT "${KR_WINE_TEST_ENVIRONMENT}")

# A test that runs a Winelib program under wine and passes when it ends with
# EXIT (0 unless given) and its output matches EXPECT (an extended regular
# expression; none matches anything); ARGS follow the program and ENVIRONMENT
# entries (NAME=value) are added to the test's environment. With GTEST the
# program is a GoogleTest one and passes only when it ran at least one test and
# none failed (EXPECT and EXIT are then not used).
function(kr_add_wine_test name program)
  cmake_parse_arguments(PARSE_ARGV 2 arg "GTEST" "EXPECT;EXIT" "ARGS;ENVIRONMENT")
  if(NOT DEFINED arg_EXIT)
    set(arg_EXIT 0)
  endif()
  if(arg_GTEST)
    add_test(NAME ${name} COMMAND "${KR_WINE_RUN}" --gtest "$<TARGET_FILE:${program}>.so" ${arg_ARGS})
  else()
    add_test(NAME ${name} COMMAND "${KR_WINE_RUN}" --expect "${arg_EXPECT}" --exit ${arg_EXIT}
      "$<TARGET_FILE:${program}>.so" ${arg_ARGS})
  endif()
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wineprefix LABELS wine
    ENVIRONMENT "${KR_WINE_TEST_ENVIRONMENT};${arg_ENVIRONMENT}")
endfunction()

# kr_add_wine_gtest(NAME [OWN_MAIN] [WINDOWS] [TESTS_DIR] [LINK libs...]
#   [LOCK resources...] [ENVIRONMENT entries...])
# A GoogleTest program NAME of the Windows layer, built from NAME.cpp and
# run under wine as a test of the same name. GoogleTest's headers are those of
# its glibc build, so they must not see Winelib's _WIN32. OWN_MAIN: the
# program has its own main (it also plays a child or a helper); WINDOWS: it
# links as a windowed program; TESTS_DIR: it finds the reference pictures
# beside its source through KR_WIN32_TESTS_DIR; LINK: libraries besides
# kr_win32; LOCK: the resources it may not share with a test running at the
# same time.
function(kr_add_wine_gtest name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "OWN_MAIN;WINDOWS;TESTS_DIR" "" "LINK;LOCK;ENVIRONMENT")
  add_executable(${name} ${name}.cpp)
  kr_win32_target(${name})
  target_compile_options(${name} PRIVATE -U_WIN32)
  if(arg_TESTS_DIR)
    target_compile_definitions(${name} PRIVATE KR_WIN32_TESTS_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  set(gtest_main GTest::gtest_main)
  if(arg_OWN_MAIN)
    set(gtest_main "")
  endif()
  target_link_libraries(${name} PRIVATE kr_win32 ${arg_LINK} GTest::gtest ${gtest_main})
  if(arg_WINDOWS)
    target_link_options(${name} PRIVATE -mwindows)
  endif()
  kr_add_wine_test(${name} ${name} GTEST ENVIRONMENT ${arg_ENVIRONMENT})
  if(arg_LOCK)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${arg_LOCK}")
  endif()
endfunction()
