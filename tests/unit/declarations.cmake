# Declarations: structures, unions, enumerations, arrays, initialisers and their messages.
zk_unit_test(decl_layout_test decl_layout_test.cpp)
zk_api_test(decl_messages_test decl_messages_test.cpp)
# Namespaces and using: messages, and the out-of-memory and bound paths that end a compile.
zk_unit_test(namespace_messages_test namespace_messages_test.cpp)
target_include_directories(namespace_messages_test PRIVATE ${CMAKE_SOURCE_DIR}/compiler/statements
    ${CMAKE_SOURCE_DIR}/compiler/declarations ${CMAKE_SOURCE_DIR}/compiler/core)
# Standard C forms refused or left unlinked, with their messages.
zk_api_test(c_conformance_messages_test c_conformance_messages_test.cpp)
zk_api_test(user_mistakes_messages_test user_mistakes_messages_test.cpp)
# Declaration and statement forms: their messages from tables.
zk_api_test(declaration_form_messages_test declaration_form_messages_test.cpp)
