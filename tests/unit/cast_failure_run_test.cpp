// A dynamic_cast to a reference whose object is not of the class ends the
// program (there are no exceptions): abort's message and status 3, nothing
// after the cast runs; the same cast of an object of the class goes on.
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

const char program[] =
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
    "}\n";

}  // namespace

// In the child: the program ends the process at the failed cast.
TEST(CastFailure, ChildRunsTheCast)
{
    if (!getenv(child_env))
        GTEST_SKIP() << "runs in a child process";
    write_file(test_bin_dir() + "/cast_failure_run.cpp", program, strlen(program));
    ZK_cppRun("cast_failure_run.cpp", 0, 0, 0);
    printf("run returned\n");
}

TEST(CastFailure, ReferenceCastToAWrongClassEndsTheProgram)
{
    if (getenv(child_env))
        GTEST_SKIP();
    std::string out;
    int code = run_self("CastFailure.ChildRunsTheCast", child_env, &out);
    EXPECT_EQ(code, 3) << out;
    EXPECT_NE(out.find("good 5"), std::string::npos) << out;
    EXPECT_EQ(out.find("not reached"), std::string::npos) << out;
    EXPECT_EQ(out.find("run returned"), std::string::npos) << out;
    remove((test_bin_dir() + "/cast_failure_run.cpp").c_str());
    char cache[ZK_PATH_MAX];
    if (image_cache_path("cast_failure_run.cpp", cache))
        remove(cache);
}
