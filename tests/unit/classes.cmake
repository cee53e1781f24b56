# Messages of C++ classes through the whole front end.
zk_api_test(class_messages_test class_messages_test.cpp)
# Messages of __uuidof.
zk_api_test(uuidof_messages_test uuidof_messages_test.cpp)
# Access to private and protected member types.
zk_api_test(member_type_access_test member_type_access_test.cpp)
# Member functions brought in from two bases by using-declarations.
zk_api_test(using_member_messages_test using_member_messages_test.cpp)
# Messages of the pointer-to-member operators.
zk_api_test(member_pointer_messages_test member_pointer_messages_test.cpp)
# Messages of linkage strings and extern blocks.
zk_api_test(linkage_messages_test linkage_messages_test.cpp)
# Messages of overloaded calls and default arguments.
zk_api_test(overload_messages_test overload_messages_test.cpp)
# new T[n] whose bytes would not fit: a null pointer.
zk_api_test(new_array_run_test new_array_run_test.cpp)
# A failed dynamic_cast to a reference ends the program.
zk_unit_test(cast_failure_run_test cast_failure_run_test.cpp)
target_include_directories(cast_failure_run_test PRIVATE ${CMAKE_SOURCE_DIR}/compiler/core ${CMAKE_SOURCE_DIR}/image/exebuild)
# Messages of the statement handed to zkfile.cpp, origins in bodies and alignments.
zk_api_test(seam_messages_test seam_messages_test.cpp)
# Messages of the C++11 forms (noexcept, literals, declarators).
zk_api_test(cxx11_forms_messages_test cxx11_forms_messages_test.cpp)
