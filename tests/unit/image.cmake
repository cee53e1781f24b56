# Compiled images: the loader, binder and run entry.
zk_api_test(image_run_test image_run_test.cpp)
target_include_directories(image_run_test PRIVATE ${CMAKE_SOURCE_DIR}/image/exebuild)
zk_unit_test(image_env_test image_env_test.cpp)
zk_unit_test(image_deps_test image_deps_test.cpp)
