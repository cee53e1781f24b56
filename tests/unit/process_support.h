// Runs a program as a process of its own with its output captured, for the
// tests of the launchers and of the command-line driver.
#ifndef ZK_TESTS_PROCESS_SUPPORT_H
#define ZK_TESTS_PROCESS_SUPPORT_H

#include <windows.h>
#include <string.h>
#include <string>
#include <vector>

#include "test_support.h"

// Runs "exe" args in dir (NULL: this process's directory) with stdout and
// stderr in one file; returns the exit status, -1 when it cannot start.
inline int run_process(const std::string& exe, const std::string& args, std::string* output,
                       const char* dir = NULL)
{
    char tmp[MAX_PATH];
    GetTempPathA(sizeof tmp, tmp);
    static int runs;
    std::string out_path = std::string(tmp) + "zk_process_" + std::to_string(GetCurrentProcessId()) + "_" +
                           std::to_string(++runs) + ".txt";
    SECURITY_ATTRIBUTES sa = {sizeof sa, NULL, TRUE};
    HANDLE out = CreateFileA(out_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS, 0, NULL);
    if (out == INVALID_HANDLE_VALUE)
        return -1;
    STARTUPINFOA si;
    memset(&si, 0, sizeof si);
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = out;
    si.hStdError = out;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    std::string cmd = "\"" + exe + "\"" + (args.empty() ? "" : " " + args);
    std::vector<char> line(cmd.begin(), cmd.end());
    line.push_back(0);
    SetEnvironmentVariableA("ZK_BOX_STDERR", "1");
    PROCESS_INFORMATION pi;
    BOOL ok = CreateProcessA(NULL, line.data(), NULL, NULL, TRUE, 0, NULL, dir, &si, &pi);
    CloseHandle(out);
    if (!ok)
        return -1;
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    *output = text_of(out_path);
    DeleteFileA(out_path.c_str());
    return (int)code;
}

// Starts this test program again with a filter and with the environment
// variable `child_env` set, so that the child's tests know they are the child.
inline int run_self(const std::string& filter, const char* child_env, std::string* output, const char* dir = NULL)
{
    char exe[MAX_PATH];
    GetModuleFileNameA(NULL, exe, sizeof exe);
    SetEnvironmentVariableA(child_env, "1");
    int code = run_process(exe, "--gtest_filter=" + filter, output, dir);
    SetEnvironmentVariableA(child_env, NULL);
    return code;
}

// The build's bin/ directory as a Windows path: the current directory of
// every test.
inline std::string bin_dir()
{
    char dir[MAX_PATH];
    GetCurrentDirectoryA(sizeof dir, dir);
    return dir;
}

inline bool file_exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

#endif
