# The library sources of the program directory, compiled and run by the
# library (the 64-bit build generates code).
if(ZK_BITS EQUAL 64)
    zk_api_test(library_sources_test library_sources_test.cpp)
    add_dependencies(library_sources_test launchers)
endif()
