# Test registration. Every test carries two labels: its kind (native, wine, e2e) and its area.
enable_testing()

if(NOT PARLO_FUZZ)
  if(WIN32)
    if(NOT DEFINED ENV{PARLO_MINGW_GTEST} AND NOT PARLO_MINGW_GTEST)
      message(FATAL_ERROR "PARLO_MINGW_GTEST is not set: run scripts/setup, then configure through scripts/test")
    endif()
    set(PARLO_MINGW_GTEST "$ENV{PARLO_MINGW_GTEST}" CACHE PATH "GoogleTest built for mingw")
    list(APPEND CMAKE_FIND_ROOT_PATH ${PARLO_MINGW_GTEST})
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    # Every Windows test program runs under Wine in a private prefix and X display.
    set(CMAKE_CROSSCOMPILING_EMULATOR ${Python3_EXECUTABLE};${PROJECT_SOURCE_DIR}/tests/harness/wine_run.py)
  else()
    find_package(benchmark REQUIRED)
  endif()
  find_package(GTest REQUIRED)
endif()

function(_parlo_labels kind area)
  set(known foundation package shell bridge player forms modules ui extensions loader avm1 render e2e)
  if(NOT area IN_LIST known)
    message(FATAL_ERROR "unknown test area '${area}'")
  endif()
endfunction()

# parlo_test(NAME n AREA a SOURCES ... [LIBS ...] [TIMEOUT s]): a native GoogleTest program.
# parlo_wine_test(...): the same, cross-compiled and run under Wine (Windows configuration).
function(_parlo_gtest kind)
  cmake_parse_arguments(T "" "NAME;AREA;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  _parlo_labels(${kind} ${T_AREA})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES LABELS "${kind};${T_AREA}" TIMEOUT ${T_TIMEOUT}
                       ENVIRONMENT "PARLO_BUILD=${PROJECT_BINARY_DIR};PARLO_SOURCE=${PROJECT_SOURCE_DIR}")
  if(kind STREQUAL "wine")
    set_property(TEST ${T_NAME} APPEND PROPERTY FIXTURES_REQUIRED wine_prefix)
  endif()
endfunction()

function(parlo_test)
  if(NOT PARLO_FUZZ AND NOT WIN32)
    _parlo_gtest(native ${ARGN})
  endif()
endfunction()

function(parlo_wine_test)
  if(NOT PARLO_FUZZ AND WIN32)
    _parlo_gtest(wine ${ARGN})
  endif()
endfunction()

# parlo_e2e_test(NAME n AREA a SCRIPT file.py [DEPENDS targets]): a Python end-to-end test that
# starts the real runtime under Wine (Windows configuration only).
function(parlo_e2e_test)
  cmake_parse_arguments(T "" "NAME;AREA;SCRIPT;TIMEOUT" "" ${ARGN})
  if(PARLO_FUZZ OR NOT WIN32)
    return()
  endif()
  _parlo_labels(e2e ${T_AREA})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_test(NAME ${T_NAME} COMMAND ${Python3_EXECUTABLE} ${T_SCRIPT})
  set_tests_properties(${T_NAME} PROPERTIES
    LABELS "e2e;${T_AREA}" TIMEOUT ${T_TIMEOUT} FIXTURES_REQUIRED wine_prefix
    ENVIRONMENT "PARLO_BUILD=${PROJECT_BINARY_DIR};PARLO_SOURCE=${PROJECT_SOURCE_DIR};PARLO_NATIVE_BUILD=${PARLO_NATIVE_BUILD};PYTHONPATH=${PROJECT_SOURCE_DIR}/tests/harness")
endfunction()

# parlo_fuzz_test(NAME n AREA a SOURCES ... CORPUS dir [SECONDS s] [MAX_LEN bytes]): a libFuzzer
# target run for a bounded time on its seed corpus (fuzz configuration only). MAX_LEN raises the
# input size where a fault needs long inputs (libFuzzer otherwise stays near the longest seed).
function(parlo_fuzz_test)
  cmake_parse_arguments(T "" "NAME;AREA;CORPUS;SECONDS;MAX_LEN" "SOURCES;LIBS" ${ARGN})
  if(NOT PARLO_FUZZ)
    return()
  endif()
  _parlo_labels(native ${T_AREA})
  if(NOT T_SECONDS)
    set(T_SECONDS 20)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_compile_options(${T_NAME} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all)
  target_link_options(${T_NAME} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS})
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}.corpus)
  set(max_len)
  if(T_MAX_LEN)
    set(max_len -max_len=${T_MAX_LEN})
  endif()
  add_test(NAME ${T_NAME} COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
           sh -c "mkdir -p '${work}' && exec \"$0\" -max_total_time=${T_SECONDS} -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 ${max_len} '${work}' '${T_CORPUS}'"
           $<TARGET_FILE:${T_NAME}>)
  set_tests_properties(${T_NAME} PROPERTIES LABELS "native;${T_AREA};fuzz" TIMEOUT 600)
endfunction()

# parlo_benchmark(NAME n AREA a SOURCES ... [LIBS ...]): a Google Benchmark program. ctest runs it
# briefly so it keeps working; run it by hand for the figures.
function(parlo_benchmark)
  cmake_parse_arguments(T "" "NAME;AREA" "SOURCES;LIBS" ${ARGN})
  if(PARLO_FUZZ OR WIN32)
    return()
  endif()
  _parlo_labels(native ${T_AREA})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} benchmark::benchmark benchmark::benchmark_main)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} --benchmark_min_time=0.01)
  set_tests_properties(${T_NAME} PROPERTIES LABELS "native;${T_AREA};bench" TIMEOUT 600)
endfunction()
