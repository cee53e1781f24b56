# The launchers, run as processes of their own.
zk_api_test(launcher_test launcher_test.cpp)
target_include_directories(launcher_test PRIVATE ${CMAKE_SOURCE_DIR}/image/exebuild)
add_dependencies(launcher_test launchers)
