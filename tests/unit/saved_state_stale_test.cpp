// A saved compiler state older than the built-in header it was compiled
// from is stale: the next process compiles the header again and rewrites
// the state file.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>

#include "process_support.h"
#include "zkstate.h"

namespace {

FILETIME written_at(const std::string& path)
{
    FILETIME t = {0, 0};
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    if (h != INVALID_HANDLE_VALUE) {
        GetFileTime(h, NULL, NULL, &t);
        CloseHandle(h);
    }
    return t;
}

void set_written_at(const std::string& path, FILETIME t)
{
    HANDLE h = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                           OPEN_EXISTING, 0, NULL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
    SetFileTime(h, NULL, NULL, &t);
    CloseHandle(h);
}

TEST(SavedStateStale, AStateOlderThanTheHeaderIsCompiledAgain)
{
    std::string source = bin_dir() + "\\stale_state.c";
    const char text[] = "int main() { printf(\"ran\\n\"); return 0; }\n";
    ASSERT_TRUE(write_file(source, text, sizeof text - 1));
    std::string out;
    // A first process leaves a state file.
    ASSERT_EQ(run_process(bin_dir() + "\\program_runner.exe", source, &out), 0) << out;
    ASSERT_NE(out.find("ran"), std::string::npos) << out;
    std::string state = bin_dir() + "\\" ZK_STATE_FILE;
    std::string header = bin_dir() + "\\" ZK_BUILTIN_HEADER;
    ASSERT_TRUE(file_exists(state));
    // The state is made older than the header.
    FILETIME header_time = written_at(header);
    ULARGE_INTEGER old;
    old.LowPart = header_time.dwLowDateTime;
    old.HighPart = header_time.dwHighDateTime;
    old.QuadPart -= 10000000ull * 3600;  // an hour earlier
    FILETIME old_time = {old.LowPart, old.HighPart};
    set_written_at(state, old_time);
    ASSERT_EQ(run_process(bin_dir() + "\\program_runner.exe", source, &out), 0) << out;
    ASSERT_NE(out.find("ran"), std::string::npos) << out;
    FILETIME now = written_at(state);
    EXPECT_GT(CompareFileTime(&now, &header_time), -1) << "the state was written again";
}

}  // namespace
