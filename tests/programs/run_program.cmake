# Runs one program through the runner and compares what it prints with its
# .expected file (line ends folded to "\n").
execute_process(COMMAND ${EMULATOR} ${RUNNER} ${SOURCE}
    WORKING_DIRECTORY ${WORKDIR}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 120)
file(READ ${EXPECTED} expected)
string(REPLACE "\r\n" "\n" out "${out}")
string(REPLACE "\r\n" "\n" expected "${expected}")
if(NOT rc EQUAL 0 OR NOT out STREQUAL expected)
    message(FATAL_ERROR "${SOURCE}: exit ${rc}\n--- printed\n${out}\n--- expected\n${expected}\n--- stderr\n${err}")
endif()
