# The reference player for script tests. scripts/setup installs its npm packages into a cache
# keyed by package-lock.json; tests that need it fail with a message when it is missing.
file(SHA256 ${CMAKE_CURRENT_LIST_DIR}/package-lock.json _parlo_oracle_lock)
string(SUBSTRING "${_parlo_oracle_lock}" 0 16 _parlo_oracle_key)
if(DEFINED ENV{PARLO_CACHE})
  set(_parlo_oracle_cache $ENV{PARLO_CACHE})
else()
  set(_parlo_oracle_cache /var/cache/parlo)
endif()
set(PARLO_ORACLE_MODULES ${_parlo_oracle_cache}/oracle-${_parlo_oracle_key}/node_modules)
set(PARLO_ORACLE_DIR ${CMAKE_CURRENT_LIST_DIR})
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# parlo_oracle_test(NAME n AREA a SCRIPT file.py [ARGS ...]): a Python script that runs movies in
# the reference player through tests/oracle/oracle_run.py.
function(parlo_oracle_test)
  cmake_parse_arguments(T "" "NAME;AREA;SCRIPT" "ARGS" ${ARGN})
  _parlo_labels(native ${T_AREA})
  add_test(NAME ${T_NAME} COMMAND ${Python3_EXECUTABLE} ${T_SCRIPT} ${T_ARGS})
  set_tests_properties(${T_NAME} PROPERTIES LABELS "native;${T_AREA};oracle" TIMEOUT 300
    ENVIRONMENT "ORACLE_MODULES=${PARLO_ORACLE_MODULES};PARLO_ORACLE_DIR=${PARLO_ORACLE_DIR};PYTHONPATH=${PARLO_ORACLE_DIR}")
endfunction()
