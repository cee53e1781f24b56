// Runs a program as a process of its own with its output captured, for the
// tests of the launchers and of the command-line driver.
#ifndef ZK_TESTS_PROCESS_SUPPORT_H
#define ZK_TESTS_PROCESS_SUPPORT_H

#include <windows.h>
#include <string.h>
#include <string>
#include <vector>

#include "test_support.h"
#include "process_start.h"

// How a process is run: where its standard error goes, and whether the
// library's boxes are asked to copy themselves to stderr.
struct ProcessRun {
    std::string* output;     // stdout, and stderr when error is NULL
    std::string* error;      // stderr on its own, or NULL
    const char* dir;         // NULL: this process's directory
    bool box_stderr;         // set ZK_BOX_STDERR for the child
};

// Runs the process; -1 when it could not be started.
inline int run_process_with(const std::string& exe, const std::string& args, const ProcessRun& run)
{
    char tmp[MAX_PATH];
    GetTempPathA(sizeof tmp, tmp);
    static int runs;
    std::string stem = std::string(tmp) + "zk_process_" + std::to_string(GetCurrentProcessId()) + "_" +
                       std::to_string(++runs);
    std::string out_path = stem + ".txt", err_path = stem + ".err.txt";
    SECURITY_ATTRIBUTES sa = {sizeof sa, NULL, TRUE};
    HANDLE out = CreateFileA(out_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS, 0, NULL);
    if (out == INVALID_HANDLE_VALUE)
        return -1;
    HANDLE err = out;
    if (run.error) {
        err = CreateFileA(err_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS, 0, NULL);
        if (err == INVALID_HANDLE_VALUE) {
            CloseHandle(out);
            return -1;
        }
    }
    STARTUPINFOA si;
    memset(&si, 0, sizeof si);
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = out;
    si.hStdError = err;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    std::string cmd = "\"" + exe + "\"" + (args.empty() ? "" : " " + args);
    std::vector<char> line(cmd.begin(), cmd.end());
    line.push_back(0);
    SetEnvironmentVariableA("ZK_BOX_STDERR", run.box_stderr ? "1" : NULL);
    PROCESS_INFORMATION pi;
    BOOL ok = start_process(NULL, line.data(), TRUE, run.dir, &si, &pi);
    SetEnvironmentVariableA("ZK_BOX_STDERR", "1");
    CloseHandle(out);
    if (err != out)
        CloseHandle(err);
    DWORD code = 1;
    if (ok) {
        WaitForSingleObject(pi.hProcess, INFINITE);
        GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
        *run.output = text_of(out_path);
        if (run.error)
            *run.error = text_of(err_path);
    }
    DeleteFileA(out_path.c_str());
    DeleteFileA(err_path.c_str());
    return ok ? (int)code : -1;
}

// Runs "exe" args in dir (NULL: this process's directory) with stdout and
// stderr in one file and the boxes copied to stderr; returns the exit
// status, -1 when it cannot start.
inline int run_process(const std::string& exe, const std::string& args, std::string* output,
                       const char* dir = NULL)
{
    ProcessRun run = {output, NULL, dir, true};
    return run_process_with(exe, args, run);
}

// As a user runs it: ZK_BOX_STDERR not set, stdout and stderr apart.
inline int run_process_as_user(const std::string& exe, const std::string& args, std::string* output,
                               std::string* error, const char* dir = NULL)
{
    ProcessRun run = {output, error, dir, false};
    return run_process_with(exe, args, run);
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
