# The programs that the 32-bit build skips, each group with its reason. The
# first group waits for floating point, its conversions and the double
# results of the second half of the 32-bit generator; the others are noted
# where a later change must meet them. The list empties as they are met.
zk_skip_32("floating point, its conversions and float/double results: the second half of the 32-bit generator"
    alias_calls alias_clobbers alias_loops alias_stores call_function_designators cg_varargs conf_float
    conf_init decl_array_params expr_floating expr_pointer_levels expr_structs fix_cond_function fp_arith
    fp_calls fp_casts fp_compare fp_convert fp_convert_reg fp_globals fp_lvalues fp_pressure fp_update
    fp_update_mixed hdr_math hdr_varargs hdr_wchar init_local_conversions init_local_convert prog_mixed_c
    rc_alias_store rc_inplace_widths rv_calls rv_loops rv_setjmp stmt_range_for stmt_return_float)
zk_skip_32("declares stdcall Windows functions without __stdcall, which only the 64-bit convention forgives"
    link_system_calls)
zk_skip_32("strndup has no library row in the 32-bit build (message 4901)"
    hdr_further_strings)
zk_skip_32("checks an 8-byte time_t and dates past 2038, which the 32-bit C run-time's time functions do not reach"
    hdr_time)
zk_skip_32("prints the 64-bit build's predefined macros and target; it needs a 32-bit expected output of its own"
    pp_options)
zk_skip_32("double and float values in static data, structures and arrays: the second half of the 32-bit generator"
    cg_struct_values cpp_static_member_defs decl_file_compound_literals decl_flexible_static decl_function_names
    decl_typedef_repeats fix_array_pointers hdr_standard_typedefs)
zk_skip_32("C++ classes: the hidden this, member calls and object lifetimes are built for the 64-bit build only"
    cpp_class_values cpp_constructor_chains cpp_function_qualifiers cpp_member_functions cpp_new_delete cpp_object_lifetime
    cpp_static_objects cpp_temporaries cpp_virtual_calls)
zk_skip_32("_alloca: the 32-bit generator does not yet handle the inner alloca call"
    expr_alloca)
zk_skip_32("the address of a Windows library's function or variable as a value: bound by the 64-bit start-up code only"
    link_system_values)
zk_skip_32("the window program's WinMain ends with status 1 in the 32-bit build although its checks pass"
    win_window_paint)
