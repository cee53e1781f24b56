# Saved compiler state: round trip, damaged blocks refused, a damaged state file never loaded.
zk_unit_test(saved_state_test saved_state_test.cpp)
target_include_directories(saved_state_test PRIVATE ${CMAKE_SOURCE_DIR}/compiler/core)
# The saved state across compiles and processes: one image from every route.
zk_unit_test(saved_state_images_test saved_state_images_test.cpp)
target_include_directories(saved_state_images_test PRIVATE ${CMAKE_SOURCE_DIR}/compiler/core ${CMAKE_SOURCE_DIR}/image/exebuild)

# A stale state file, in processes of their own (64-bit: the runner runs code).
if(ZK_BITS EQUAL 64)
    zk_api_test(saved_state_stale_test saved_state_stale_test.cpp)
    target_include_directories(saved_state_stale_test PRIVATE ${CMAKE_SOURCE_DIR}/compiler/core)
    add_dependencies(saved_state_stale_test program_runner)
endif()
