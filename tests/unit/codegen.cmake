# The x86-64 code generator (its tests skip in the 32-bit build).
zk_unit_test(codegen_test codegen_test.cpp)
