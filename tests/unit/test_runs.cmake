# The test command itself: a test whose Wine process could not be started
# at all runs once more before it counts (the program runner's script, and
# the choice of tests that tools/run-tests.sh runs again).
add_test(NAME program_runner_retry
    COMMAND ${CMAKE_COMMAND} -DTOP=${CMAKE_SOURCE_DIR} -DWORK=${CMAKE_BINARY_DIR}/program_retry
        -P ${CMAKE_SOURCE_DIR}/tests/programs/retry/retry_test.cmake)
add_test(NAME unstarted_tests_choice COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/unit/unstarted_tests_test.py)
