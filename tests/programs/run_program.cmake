# Runs one program through the runner and compares what it prints with its
# .expected file (line ends folded to "\n"). The compile's own file name line
# comes first and is not part of the program's output. OPTION (for example
# ZKnr) compiles the source with that option line added (program_runner -D).
set(option_args)
if(OPTION)
    set(option_args -D${OPTION})
endif()
macro(run_runner)
    execute_process(COMMAND ${EMULATOR} ${RUNNER} ${option_args} Z:${SOURCE}
        WORKING_DIRECTORY ${WORKDIR}
        OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 120)
endmacro()
run_runner()
# A Wine process that could not be started at all says so and ran nothing
# of the test: it runs once more before it counts.
if(NOT rc EQUAL 0 AND "${out}${err}" MATCHES "Application could not be started")
    message(STATUS "${SOURCE}: the runner could not be started; running it once more")
    run_runner()
endif()
file(READ ${EXPECTED} expected)
string(REPLACE "\r\n" "\n" out "${out}")
string(REPLACE "\r\n" "\n" expected "${expected}")
string(FIND "${out}" "\n" first_end)
if(first_end GREATER -1)
    string(SUBSTRING "${out}" 0 ${first_end} first_line)
    if(first_line STREQUAL "Z:${SOURCE}")
        math(EXPR rest_at "${first_end} + 1")
        string(SUBSTRING "${out}" ${rest_at} -1 out)
        # A library source that the program names (#pragma lib) prints its file name
        # line when it is compiled, not when its cached image is taken: not output.
        get_filename_component(source_dir ${SOURCE} DIRECTORY)
        while(out MATCHES "^Z:[^\n]*[.]c(pp)?\n")
            string(FIND "${out}" "\n" line_end)
            string(SUBSTRING "${out}" 0 ${line_end} line)
            string(FIND "${line}" "Z:${source_dir}/" at)
            if(NOT at EQUAL 0)
                break()
            endif()
            math(EXPR rest_at "${line_end} + 1")
            string(SUBSTRING "${out}" ${rest_at} -1 out)
        endwhile()
    endif()
endif()
if(NOT rc EQUAL 0 OR NOT out STREQUAL expected)
    message(FATAL_ERROR "${SOURCE} ${option_args}: exit ${rc}\n--- printed\n${out}\n--- expected\n${expected}\n--- stderr\n${err}")
endif()
