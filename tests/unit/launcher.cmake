# The launchers, run as processes of their own.
zk_api_test(launcher_test launcher_test.cpp)
target_include_directories(launcher_test PRIVATE ${CMAKE_SOURCE_DIR}/image/exebuild)
add_dependencies(launcher_test launchers zk_marker)

# The command-line driver: zk22.exe carries its image in the 64-bit build.
if(ZK_BITS EQUAL 64)
    zk_api_test(zkc_test zkc_test.cpp)
    target_include_directories(zkc_test PRIVATE ${CMAKE_SOURCE_DIR}/image/exebuild)
    add_dependencies(zkc_test zk22_driver)
endif()
