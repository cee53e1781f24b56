# Inner-function table and library-source loaders.
zk_api_test(innerfunc_table_test innerfunc_table_test.cpp)
zk_api_test(innerfunc_rows_test innerfunc_rows_test.cpp)
target_link_libraries(innerfunc_rows_test PRIVATE ws2_32)
zk_unit_test(innerfunc_system_rows_test innerfunc_system_rows_test.cpp)
