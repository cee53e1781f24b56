# The launchers, run as processes of their own.
zk_api_test(launcher_test launcher_test.cpp)
target_include_directories(launcher_test PRIVATE ${CMAKE_SOURCE_DIR}/image/exebuild)
add_dependencies(launcher_test launchers zk_marker)

# The command-line driver, whose image zk22.exe (zk22c32.exe) carries.
zk_api_test(zkc_test zkc_test.cpp)
target_include_directories(zkc_test PRIVATE ${CMAKE_SOURCE_DIR}/image/exebuild)
add_dependencies(zkc_test zk22_driver)
