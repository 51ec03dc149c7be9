# Runs the soak tool twice, as two separate processes, and fails unless both end in the same
# state. The tool prints a hash of the whole game state at every progress line and at the end,
# so a difference is caught at the first checkpoint where the runs part.
#
#   cmake -DSOAK=<velmora-soak> -DLAUNCHER="xvfb-run|-a" [-DUPDATES=N] -P RunSoakTwice.cmake
#
# LAUNCHER is the display launcher with its arguments separated by "|".

if(NOT SOAK OR NOT LAUNCHER)
    message(FATAL_ERROR "SOAK and LAUNCHER must be given")
endif()
if(NOT UPDATES)
    set(UPDATES 20000)
endif()
string(REPLACE "|" ";" launcher "${LAUNCHER}")

foreach(run 1 2)
    execute_process(
        COMMAND ${launcher} ${SOAK} --seed 5 --updates ${UPDATES} --progress 2000
        OUTPUT_VARIABLE output
        ERROR_VARIABLE errors
        RESULT_VARIABLE result)
    # Exit code 1 means a check failed in play; the state must repeat all the same.
    if(NOT result EQUAL 0 AND NOT result EQUAL 1)
        message(FATAL_ERROR "run ${run} failed (${result}):\n${output}\n${errors}")
    endif()
    string(REGEX MATCHALL "state (hash )?0x[0-9a-f]+" states "${output}")
    list(LENGTH states count)
    if(count EQUAL 0)
        message(FATAL_ERROR "run ${run} printed no state hash:\n${output}\n${errors}")
    endif()
    set(states${run} "${states}")
    list(GET states -1 last)
    message(STATUS "run ${run}: ${count} state hashes, the last ${last}")
endforeach()

if(NOT states1 STREQUAL states2)
    message(FATAL_ERROR "the two runs ended in different states:\n${states1}\n${states2}")
endif()
