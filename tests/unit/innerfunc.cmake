# Inner-function table and library-source loaders.
zk_api_test(innerfunc_table_test innerfunc_table_test.cpp)
zk_api_test(innerfunc_rows_test innerfunc_rows_test.cpp)
target_link_libraries(innerfunc_rows_test PRIVATE ws2_32)
zk_unit_test(innerfunc_system_rows_test innerfunc_system_rows_test.cpp)
zk_unit_test(libsrc_loader_test libsrc_loader_test.cpp)
# A second process that holds the library, for the shared section.
add_executable(shared_section_peer shared_section_peer.cpp)
target_link_libraries(shared_section_peer PRIVATE zkapi_callers)
zk_api_test(shared_section_test shared_section_test.cpp)
add_dependencies(shared_section_test shared_section_peer)
# The inline assembler seam, with doubles of the code and assembler libraries.
zk_unit_test(asm_seam_test asm_seam_test.cpp)
