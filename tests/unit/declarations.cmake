# Declarations: structures, unions, enumerations, arrays, initialisers and their messages.
zk_unit_test(decl_layout_test decl_layout_test.cpp)
