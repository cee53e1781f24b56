// The inner-function table as compiled programs see it: names and functions by id.
#include <gtest/gtest.h>
#include <fstream>

#include "innerfunc_support.h"

// Checks the table through its two lookups, id to name and id to function, where an id is
// INNER_ID_BASE plus a row number. The name tests pin rows, bounds and uniqueness; the function
// tests compare pointers with what GetProcAddress returns for the library, msvcrt.dll and
// kernel32.dll. A text list of exports links plain names to the decorated ones GetProcAddress
// needs. Tests that use inner() go from a name to its row, so they depend on the names being
// unique.
static HMODULE library(void)
{
#if defined(_WIN64)
    return GetModuleHandleA("zkapi64.dll");
#else
    return GetModuleHandleA("zkapi32.dll");
#endif
}

TEST(InnerTableNames, RowsByIdInThisBuild)
{
    // The 64-bit table has 16 more rows, starting at row 612, which push the later ones up:
    // _wpopen is row 612 in 32 bits and 628 in 64. The totals, 1039 and 1055, differ by the same
    // 16.
    struct Case {
        int row;
        const char* name;
    } cases[] = {
        {0, "ZK_LoadLibrary"},
        {5, "ZK_alloca"},
        {162, "ZK_get_a_innerfunc"},
        {167, "printf"},
        {253, "strxfrm, funcVoid strxfrm "},
        {611, "FreeLibrary"},
#if defined(_WIN64)
        {612, "_tzcnt_u64"},
        {627, "wcscpy_s"},
        {628, "_wpopen"},
        {644, "_InterlockedCompareExchangePointer"},
#else
        {612, "_wpopen"},
        {628, "_InterlockedCompareExchangePointer"},
#endif
        {BUILT_IN_ROWS - 1, "_snprintf_s"},
    };
    for (const Case& c : cases) {
        const char* name = ZK_name_of_innerfunc(INNER_ID_BASE + c.row);
        ASSERT_NE(name, nullptr) << c.row;
        EXPECT_STREQ(name, c.name) << "row " << c.row;
    }
}

TEST(InnerTableNames, IdsOutsideTheTableHaveNoName)
{
    // Rows count from 0, so base + BUILT_IN_ROWS is the first id past the end, 0x3FF0040F in the
    // 32-bit build. With base - 1 it tests both edges.
    for (int id : {0, -1, INNER_ID_BASE - 1, INNER_ID_BASE + BUILT_IN_ROWS, INNER_ID_BASE + BUILT_IN_ROWS + 5, 0x7FFFFFFF})
        EXPECT_EQ(ZK_name_of_innerfunc(id), nullptr) << std::hex << id;
    EXPECT_EQ(ZK_get_a_innerfunc(INNER_ID_BASE - 1), nullptr);
    EXPECT_EQ(ZK_get_a_innerfunc(0), nullptr);
}

TEST(InnerTableNames, RowNamesAreUniqueButTheNoFunctionRow)
{
    std::map<std::string, int> seen;
    for (int r = 0; r < BUILT_IN_ROWS; r++) {
        const char* name = ZK_name_of_innerfunc(INNER_ID_BASE + r);
        // Stops here on NULL, because the next line builds a std::string from the name.
        ASSERT_NE(name, nullptr) << r;
        // emplace keeps the first entry when a name repeats, so seen[name] reports the earlier row
        // beside the current one.
        EXPECT_TRUE(seen.emplace(name, r).second) << name << " at rows " << seen[name] << " and " << r;
    }
}

// Export names of the library, keyed by the undecorated name.
static std::map<std::string, std::string> library_exports(void)
{
    std::map<std::string, std::string> names;
#if defined(_WIN64)
    std::ifstream in(test_bin_dir() + "/zkapi64.exports");
#else
    std::ifstream in(test_bin_dir() + "/zkapi32.exports");
#endif
    std::string line;
    // A list that cannot be opened yields an empty map, which the callers assert against.
    while (std::getline(in, line)) {
        std::string plain = line;
        size_t at = plain.find('@');
        // A decorated name loses its leading underscore and everything from '@' on: "_ZK_author@4"
        // has '@' at 10, and the 9 characters from index 1 give "ZK_author". Other names stay
        // whole.
        if (at != std::string::npos)
            plain = plain.substr(1, at - 1);
        names[plain] = line;
    }
    return names;
}

TEST(InnerTableFunctions, EveryRowButTheNoFunctionRowHasOne)
{
    // Row 253 has a name text but no function, so the loop below passes over it.
    EXPECT_EQ(ZK_get_a_innerfunc(INNER_ID_BASE + 253), nullptr);
    for (int r = 0; r < BUILT_IN_ROWS; r++)
        if (r != 253)
            EXPECT_NE(ZK_get_a_innerfunc(INNER_ID_BASE + r), nullptr) << ZK_name_of_innerfunc(INNER_ID_BASE + r);
}

TEST(InnerTableFunctions, ExportedRowsAreTheExports)
{
    std::map<std::string, std::string> exports = library_exports();
    ASSERT_FALSE(exports.empty());
    int checked = 0;
    for (int r = 0; r < BUILT_IN_ROWS; r++) {
        const char* name = ZK_name_of_innerfunc(INNER_ID_BASE + r);
        auto it = exports.find(name);
        if (it == exports.end())
            continue;
#if !defined(_WIN64)
        if (r == 5 || r == 6)
            continue;  // stdcall rows in this build; the exports keep cdecl
#endif
        void* exported = (void*)GetProcAddress(library(), it->second.c_str());
        EXPECT_EQ(ZK_get_a_innerfunc(INNER_ID_BASE + r), exported) << name;
        checked++;
    }
    // Rows without an export are skipped above, so this floor keeps the test from passing when
    // hardly any names match.
    EXPECT_GE(checked, 30);
}

// The compiler and run API rows (108-166) are all exports of the library, by the
// convention of the 32-bit build: stdcall for the compiler services (all
// ZK_compile_ names but two) and the named others, cdecl for the rest.
TEST(InnerTableFunctions, CompilerApiRowsAreExportedWithTheirConvention)
{
    static const char* const stdcall_others[] = {
        "ZK_cppPreCompile", "ZK_Precompile_get_str_from_buffer", "ZK_cpp_keyword", "ZK_pre_keyword",
        "ZK_GetMsgLine", "ZK_get_headfile", "ZK_set_headfile", "ZK_changefilename", "ZK_get_a_innerfunc",
        "ZK_name_of_innerfunc", "ZK_get_name_byval", "ZK_get_struct_element", "ZK_adjust_address", "ZK_author",
        "ZK_check_exehead", "ZK_getdata", "ZK_syspara",
    };
    std::map<std::string, std::string> exports = library_exports();
    ASSERT_FALSE(exports.empty());
    int decorated = 0;
    for (int r = 108; r <= 166; r++) {
        std::string name = ZK_name_of_innerfunc(INNER_ID_BASE + r);
        auto it = exports.find(name);
        ASSERT_TRUE(it != exports.end()) << "row " << r << " " << name << " is not exported";
        void* exported = (void*)GetProcAddress(library(), it->second.c_str());
        ASSERT_NE(exported, nullptr) << it->second;
        EXPECT_EQ(ZK_get_a_innerfunc(INNER_ID_BASE + r), exported) << name;
        // rfind with position 0 can match only at the start, which makes it a prefix test.
        bool std_call = name.rfind("ZK_compile_", 0) == 0 && name != "ZK_compile_get_env" &&
                        name != "ZK_compile_get_nsvar";
        for (const char* other : stdcall_others)
            std_call = std_call || name == other;
#if defined(_WIN64)
        // 64-bit Windows has a single calling convention, so exports carry no decoration there.
        EXPECT_EQ(it->second, name);
#else
        // In 32 bits the '@' suffix marks stdcall, so it must be present exactly when the name
        // rule says so.
        EXPECT_EQ(it->second.find('@') != std::string::npos, std_call) << it->second;
#endif
        decorated += std_call;
    }
    // Counts by the name rule, not by '@', so both builds expect the same number: 48 of the 59
    // rows, leaving 11 cdecl.
    EXPECT_EQ(decorated, 48);
}

// The namespace services answer "not found" until namespaces are built.
TEST(InnerTableFunctions, NamespaceServicesFindNothing)
{
    // The two types differ in convention as the exports do: cdecl here, ZK_STD below. A mismatch
    // would unbalance the stack in the 32-bit build.
    typedef int (*Nsvar)(void*, int, int);
    typedef int (ZK_STD * Element)(void*, const char*, int*, int, int, char*, int);
    int position = 0;
    char ch = 0;
    EXPECT_EQ(inner<Nsvar>("ZK_compile_get_nsvar")(nullptr, 5, 7), 0);
    EXPECT_EQ(inner<Element>("ZK_compile_get_namespace_element")(nullptr, "a", &position, 1, 0, &ch, 1), 0);
    // A search that finds nothing must leave the caller's position untouched.
    EXPECT_EQ(position, 0);
}

TEST(InnerTableFunctions, SystemRowsAreTheSystemExports)
{
    // GetModuleHandleA finds only modules already loaded in the process and adds no reference, so
    // nothing is freed afterwards.
    HMODULE crt = GetModuleHandleA("msvcrt.dll");
    HMODULE k32 = GetModuleHandleA("kernel32.dll");
    struct Case {
        const char* row;
        HMODULE dll;
        const char* export_name;
    } cases[] = {
        {"printf", crt, "printf"},       {"fprintf", crt, "fprintf"},   {"sprintf", crt, "sprintf"},
        {"vfprintf", crt, "vfprintf"},   {"wprintf", crt, "wprintf"},   {"scanf", crt, "scanf"},
        {"sscanf", crt, "sscanf"},       {"fscanf", crt, "fscanf"},     {"swscanf", crt, "swscanf"},
        {"malloc", crt, "malloc"},       {"strdup", crt, "_strdup"},    {"wcsdup", crt, "_wcsdup"},
        {"stricmp", crt, "_stricmp"},    {"time", crt, "_time64"},      {"localtime", crt, "_localtime64"},
        {"strncpy_s", crt, "strncpy_s"}, {"_vsnprintf", crt, "_vsnprintf"},
        {"EnterCriticalSection", k32, "EnterCriticalSection"},
        {"InitializeCriticalSection", k32, "InitializeCriticalSection"},
    };
    for (const Case& c : cases) {
        void* expected = (void*)GetProcAddress(c.dll, c.export_name);
        // inner() gives NULL for an unknown name, so a missing export must stop the test before
        // two NULLs could compare equal.
        ASSERT_NE(expected, nullptr) << c.export_name;
        EXPECT_EQ(inner<void*>(c.row), expected) << c.row;
    }
    // The bounded formatting rows terminate, which msvcrt's _vsnprintf does not.
    EXPECT_NE(inner<void*>("vsnprintf"), (void*)GetProcAddress(crt, "_vsnprintf"));
    EXPECT_NE(inner<void*>("snprintf"), (void*)GetProcAddress(crt, "_snprintf"));
}

TEST(InnerTableFunctions, RowsSharingOneFunction)
{
    // Aliases must hold the very same pointer, not merely functions that behave alike.
    EXPECT_EQ(inner<void*>("dlclose"), inner<void*>("FreeLibrary"));
    EXPECT_EQ(inner<void*>("dlclose"), inner<void*>("ZK_FreeLibrary"));
    EXPECT_EQ(inner<void*>("dlopen"), inner<void*>("LoadLibraryA"));
    EXPECT_EQ(inner<void*>("dlsym"), inner<void*>("GetProcAddress"));
    EXPECT_EQ(inner<void*>("getuid"), inner<void*>("getegid"));
    EXPECT_EQ(inner<void*>("setuid"), inner<void*>("setegid"));
    // The get and set groups each share one function, but not the same one.
    EXPECT_NE(inner<void*>("getuid"), inner<void*>("setuid"));
}

// An id past the built-in rows and past every row of zkfunc.cpp's second
// table is NULL, its name too (the table's rows are tested with the library
// sources; the 32-bit build cannot run zkfunc.cpp and has no second table).
TEST(InnerTableSecond, IdsPastBothTablesAreNull)
{
    // Both lookups run while stderr goes to a file, and their results are kept in locals so that
    // finish() restores stderr before the checks report anything.
    StderrCapture capture;
    void* past = ZK_get_a_innerfunc(INNER_ID_BASE + BUILT_IN_ROWS + 1000);
    const char* name = ZK_name_of_innerfunc(INNER_ID_BASE + BUILT_IN_ROWS + 1000);
    capture.finish();
    EXPECT_EQ(past, nullptr);
    EXPECT_EQ(name, nullptr);
}
