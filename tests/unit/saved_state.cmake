# Saved compiler state: round trip, damaged blocks refused, a damaged state file never loaded.
zk_unit_test(saved_state_test saved_state_test.cpp)
target_include_directories(saved_state_test PRIVATE ${CMAKE_SOURCE_DIR}/compiler/core)
# The saved state across compiles and processes: one image from every route.
zk_unit_test(saved_state_images_test saved_state_images_test.cpp)
target_include_directories(saved_state_images_test PRIVATE ${CMAKE_SOURCE_DIR}/compiler/core ${CMAKE_SOURCE_DIR}/image/exebuild)
