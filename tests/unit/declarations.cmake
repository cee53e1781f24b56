# Declarations: structures, unions, enumerations, arrays, initialisers and their messages.
zk_unit_test(decl_layout_test decl_layout_test.cpp)
zk_api_test(decl_messages_test decl_messages_test.cpp)
