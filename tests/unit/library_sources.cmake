# The library sources of the program directory, compiled and run by the
# library (the 64-bit build generates code).
if(ZK_BITS EQUAL 64)
    zk_api_test(library_sources_test library_sources_test.cpp)
    add_dependencies(library_sources_test launchers)
endif()

# Windows libraries named by compiled programs (64-bit: the programs run).
add_library(zk_marker SHARED marker_dll.cpp)
set_target_properties(zk_marker PROPERTIES PREFIX "" OUTPUT_NAME zk_marker)
if(ZK_BITS EQUAL 64)
    zk_api_test(library_dll_test library_dll_test.cpp)
    target_include_directories(library_dll_test PRIVATE ${CMAKE_SOURCE_DIR}/image/exebuild)
    add_dependencies(library_dll_test zk_marker launchers)
endif()
