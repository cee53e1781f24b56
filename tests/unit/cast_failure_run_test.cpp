// Where C++ would throw, a compiled program ends (there are no exceptions):
// a dynamic_cast to a reference whose object is not of the class, and typeid
// of *p for a null p, give abort's message and status 3, and nothing after
// them runs; the same forms on a fitting object go on.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>

#include "process_support.h"
#include "zklink.h"
#include "zkinternal.h"

namespace {

const char child_env[] = "ZK_CAST_FAILURE_CHILD";

struct EndingProgram {
    const char* name;
    const char* file;
    const char* text;
};

const EndingProgram programs[] = {
    { "ReferenceCast", "cast_failure_reference.cpp",
      "#include <stdio.h>\n"
      "struct Base { virtual ~Base() {} };\n"
      "struct Good : Base { int g; };\n"
      "struct Bad : Base { int b; };\n"
      "int main() {\n"
      "    Good good;\n"
      "    good.g = 5;\n"
      "    Base& base = good;\n"
      "    printf(\"good %d\\n\", dynamic_cast<Good&>(base).g);\n"
      "    fflush(stdout);\n"
      "    Bad& bad = dynamic_cast<Bad&>(base);\n"
      "    printf(\"not reached %d\\n\", bad.b);\n"
      "    return 0;\n"
      "}\n" },
    { "TypeidOfNull", "cast_failure_typeid.cpp",
      "#include <stdio.h>\n"
      "#include <typeinfo>\n"
      "struct Base { virtual ~Base() {} };\n"
      "struct Good : Base { int g; };\n"
      "int main() {\n"
      "    Good good;\n"
      "    Base* p = &good;\n"
      "    printf(\"good %d\\n\", typeid(*p) == typeid(Good) ? 5 : 0);\n"
      "    fflush(stdout);\n"
      "    p = 0;\n"
      "    printf(\"not reached %d\\n\", typeid(*p) == typeid(Good));\n"
      "    return 0;\n"
      "}\n" },
};

const EndingProgram* program_named(const char* name)
{
    for (const EndingProgram& p : programs)
        if (strcmp(p.name, name) == 0)
            return &p;
    return NULL;
}

}  // namespace

// In the child: the program named by the environment ends the process.
TEST(CastFailure, ChildRunsTheProgram)
{
    const char* name = getenv(child_env);
    const EndingProgram* p = name ? program_named(name) : NULL;
    if (!p)
        GTEST_SKIP() << "runs in a child process";
    write_file(test_bin_dir() + "/" + p->file, p->text, strlen(p->text));
    ZK_cppRun(p->file, 0, 0, 0);
    printf("run returned\n");
}

TEST(CastFailure, ProgramsEndWhereCppWouldThrow)
{
    if (getenv(child_env))
        GTEST_SKIP();
    for (const EndingProgram& p : programs) {
        char exe[MAX_PATH];
        GetModuleFileNameA(NULL, exe, sizeof exe);
        SetEnvironmentVariableA(child_env, p.name);
        std::string out;
        int code = run_process(exe, "--gtest_filter=CastFailure.ChildRunsTheProgram", &out);
        SetEnvironmentVariableA(child_env, NULL);
        EXPECT_EQ(code, 3) << p.name << "\n" << out;
        EXPECT_NE(out.find("good 5"), std::string::npos) << p.name << "\n" << out;
        EXPECT_EQ(out.find("not reached"), std::string::npos) << p.name << "\n" << out;
        EXPECT_EQ(out.find("run returned"), std::string::npos) << p.name << "\n" << out;
        remove((test_bin_dir() + "/" + p.file).c_str());
        char cache[ZK_PATH_MAX];
        if (image_cache_path(p.file, cache))
            remove(cache);
    }
}
