# Checks the protection settings and turns them into the one generated header both sides include.
include(${CMAKE_CURRENT_LIST_DIR}/Protection.cmake)

function(parlo_check_byte name)
  set(value "${${name}}")
  if(NOT value MATCHES "^(0[xX][0-9a-fA-F]+|[0-9]+)$")
    message(FATAL_ERROR "${name} must be a byte (0 to 255, decimal or 0x hex), got '${value}'")
  endif()
  math(EXPR number "${value}")
  if(number LESS 0 OR number GREATER 255)
    message(FATAL_ERROR "${name} must be a byte (0 to 255), got ${value}")
  endif()
  set(${name}_NUMBER ${number} PARENT_SCOPE)
endfunction()

set(_parlo_addends PARLO_TEXT_ADDEND PARLO_MOVIE_ADDEND PARLO_KEY_ADDEND PARLO_FILE_ADDEND
    PARLO_SPLASH_ADDEND PARLO_ICON_ADDEND)
foreach(name PARLO_SCRAMBLE_MULTIPLIER ${_parlo_addends})
  parlo_check_byte(${name})
endforeach()

math(EXPR _parlo_odd "${PARLO_SCRAMBLE_MULTIPLIER_NUMBER} % 2")
if(NOT _parlo_odd EQUAL 1)
  message(FATAL_ERROR "PARLO_SCRAMBLE_MULTIPLIER must be odd, got ${PARLO_SCRAMBLE_MULTIPLIER}")
endif()

set(_parlo_seen "")
foreach(name ${_parlo_addends})
  if(${name}_NUMBER IN_LIST _parlo_seen)
    message(FATAL_ERROR "${name} (${${name}}) equals another addend; every scramble kind needs its own")
  endif()
  list(APPEND _parlo_seen ${${name}_NUMBER})
endforeach()

string(LENGTH "${PARLO_VALUE_PASSPHRASE}" _parlo_pass_len)
if(NOT _parlo_pass_len EQUAL 17)
  message(FATAL_ERROR "PARLO_VALUE_PASSPHRASE must be exactly 17 characters, got ${_parlo_pass_len}")
endif()
if(NOT PARLO_VALUE_PASSPHRASE MATCHES "^[ -~]+$" OR PARLO_VALUE_PASSPHRASE MATCHES "[\"\\]")
  message(FATAL_ERROR "PARLO_VALUE_PASSPHRASE must be printable ASCII without a quote or backslash")
endif()

configure_file(${CMAKE_CURRENT_LIST_DIR}/protection_settings.h.in
               ${CMAKE_BINARY_DIR}/generated/parlo/protection_settings.h @ONLY)
