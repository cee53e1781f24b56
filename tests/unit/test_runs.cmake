# The test command itself: a test whose Wine process could not be started
# at all runs once more before it counts (the program runner's script, and
# the choice of tests that tools/run-tests.sh runs again).
add_test(NAME program_runner_retry
    COMMAND ${CMAKE_COMMAND} -DTOP=${CMAKE_SOURCE_DIR} -DWORK=${CMAKE_BINARY_DIR}/program_retry
        -P ${CMAKE_SOURCE_DIR}/tests/programs/retry/retry_test.cmake)
add_test(NAME unstarted_tests_choice COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/unit/unstarted_tests_test.py)

# The examples of using the system, as the README shows them: zk22 of a
# fresh install on programs, a module and a library, run, shipped, run
# from elsewhere (the x86-32 launcher carries no driver yet).
if(ZK_BITS EQUAL 64)
    add_test(NAME usage_examples
        COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/unit/usage_examples_test.py ${ZK_TEST_BIN}
            ${CMAKE_BINARY_DIR}/usage_examples)
endif()
