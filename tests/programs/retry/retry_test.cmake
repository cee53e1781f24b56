# run_program.cmake runs a program test once more when its Wine process
# could not be started at all, and only once: a test whose process never
# starts still fails, and so does one that started and printed wrongly.
# Run with -DTOP=<source tree> -DWORK=<scratch directory>.
set(fake ${TOP}/tests/programs/retry/fake_wine.sh)
set(script ${TOP}/tests/programs/run_program.cmake)
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/prog.expected "ok\n")
file(WRITE ${WORK}/wrong.expected "something else\n")
# fails before it starts, expected file, should pass, runs made
set(cases "0 prog.expected 1 1" "1 prog.expected 1 2" "2 prog.expected 0 2" "0 wrong.expected 0 1")
foreach(c IN LISTS cases)
    separate_arguments(parts UNIX_COMMAND "${c}")
    list(GET parts 0 fails)
    list(GET parts 1 expected)
    list(GET parts 2 should_pass)
    list(GET parts 3 runs_made)
    set(state ${WORK}/state)
    file(REMOVE ${state})
    set(ENV{FAKE_WINE_STATE} ${state})
    set(ENV{FAKE_WINE_FAILS} ${fails})
    execute_process(COMMAND ${CMAKE_COMMAND} "-DEMULATOR=bash;${fake}" -DRUNNER=runner.exe
        -DSOURCE=${WORK}/prog.c -DEXPECTED=${WORK}/${expected} -DWORKDIR=${WORK} -P ${script}
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    file(READ ${state} runs)
    string(STRIP "${runs}" runs)
    if(should_pass AND NOT rc EQUAL 0)
        message(SEND_ERROR "case '${c}': failed\n${out}${err}")
    elseif(NOT should_pass AND rc EQUAL 0)
        message(SEND_ERROR "case '${c}': passed")
    endif()
    if(NOT runs EQUAL runs_made)
        message(SEND_ERROR "case '${c}': ${runs} runs, not ${runs_made}")
    endif()
endforeach()
