# Compiles the loader movie and checks that the form id placeholder occurs exactly once, since the
# runtime overwrites the first occurrence with the form id.
# cmake -DASC=<parlo-asc> -DSOURCE=<loader.as> -DOUTPUT=<swf> -P build_loader.cmake
if(NOT EXISTS "${ASC}")
  message(FATAL_ERROR "loader movie: the native compiler ${ASC} is missing; build the native configuration first")
endif()
execute_process(COMMAND "${ASC}" --swf-version 8 --script-limits 2000,65535 --background 000000 --shape
                        -o "${OUTPUT}" "${SOURCE}"
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "loader movie: parlo-asc failed (exit ${rc})")
endif()
file(READ "${OUTPUT}" bytes HEX)
string(HEX "!}id}!" placeholder)
string(REGEX MATCHALL "${placeholder}" found "${bytes}")
list(LENGTH found count)
if(NOT count EQUAL 1)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "loader movie: \"!}id}!\" occurs ${count} times in ${OUTPUT}, it must occur exactly once")
endif()
