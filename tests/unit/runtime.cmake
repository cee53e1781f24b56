# Run-time services.
zk_api_test(runtime_memory_test runtime_memory_test.cpp)
zk_api_test(runtime_namehash_test runtime_namehash_test.cpp)
zk_api_test(runtime_gzip_test runtime_gzip_test.cpp)
zk_api_test(runtime_threads_test runtime_threads_test.cpp)
zk_api_test(runtime_startup_test runtime_startup_test.cpp)
zk_unit_test(runtime_inner_test runtime_pthread_test.cpp runtime_msgbox_test.cpp runtime_buffer_test.cpp)

# Gzip members cross between this library and Debian's gzip both ways.
set(ZK_GZ_DIR ${ZK_TEST_BIN}/gzip)
file(MAKE_DIRECTORY ${ZK_GZ_DIR})
file(WRITE ${ZK_GZ_DIR}/hello.txt "Hello from Debian's gzip.\n")
add_test(NAME gzip_fixture_written_by_gzip
    COMMAND sh -c "gzip -c -f hello.txt > named.gz"
    WORKING_DIRECTORY ${ZK_GZ_DIR})
set_tests_properties(gzip_fixture_written_by_gzip PROPERTIES FIXTURES_SETUP gzip_named)
set_tests_properties(runtime_gzip_test PROPERTIES FIXTURES_REQUIRED gzip_named FIXTURES_SETUP gzip_written)
add_test(NAME gzip_reads_member_written_here
    COMMAND sh -c "gzip -t zk_written.gz && gzip -dc zk_written.gz | cmp - zk_written.txt"
    WORKING_DIRECTORY ${ZK_GZ_DIR})
set_tests_properties(gzip_reads_member_written_here PROPERTIES FIXTURES_REQUIRED gzip_written)

# Text conversion, files and paths, tracked variants and the report, run log, streams.
zk_api_test(runtime_textconv_test runtime_textconv_test.cpp)
zk_unit_test(runtime_files_test runtime_files_test.cpp)
# The report is written by child programs that load the library by path.
add_executable(report_child report_child.cpp)
zk_api_test(runtime_report_test runtime_report_test.cpp)
add_dependencies(runtime_report_test report_child)
zk_unit_test(runtime_runlog_test runtime_runlog_test.cpp)
zk_api_test(runtime_streams_test runtime_streams_test.cpp)
zk_unit_test(runtime_debugline_test runtime_debugline_test.cpp)
zk_unit_test(runtime_memcheck_test runtime_memcheck_test.cpp)
