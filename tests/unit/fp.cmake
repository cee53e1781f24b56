# The x86-64 generator's floating part (its tests skip in the 32-bit build).
zk_unit_test(fp_codegen_test fp_codegen_test.cpp)
