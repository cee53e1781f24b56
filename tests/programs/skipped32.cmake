# The programs that the 32-bit build skips, each group with its reason: both
# groups wait for floating point, its conversions and the double results of
# the second half of the 32-bit generator. The list empties as they are met.
zk_skip_32("floating point, its conversions and float/double results: the second half of the 32-bit generator"
    alias_calls alias_clobbers alias_loops alias_stores call_function_designators cg_varargs conf_float
    conf_init cpp_class_values cpp_new_delete decl_array_params expr_alloca expr_floating expr_pointer_levels
    expr_structs fix_cond_function fp_arith fp_calls fp_casts fp_compare fp_convert fp_convert_reg fp_globals
    fp_lvalues fp_pressure fp_update fp_update_mixed hdr_math hdr_time hdr_varargs hdr_wchar
    init_local_conversions init_local_convert prog_mixed_c rc_alias_store rc_inplace_widths rv_calls rv_loops
    rv_setjmp stmt_range_for stmt_return_float)
zk_skip_32("double and float values in static data, structures and arrays: the second half of the 32-bit generator"
    cg_struct_values decl_file_compound_literals decl_flexible_static decl_function_names decl_typedef_repeats
    fix_array_pointers hdr_standard_typedefs)
