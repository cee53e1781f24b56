// The entries of the launchers: main for the console ones, WinMain for the
// GUI ones. Each returns the program's exit status.
#include <windows.h>
#include "launcher.h"

#if defined(ZK_LAUNCHER_GUI)
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show)
{
    return launcher_run((intptr_t)instance, (intptr_t)previous, (intptr_t)command_line, show, 1);
}
#else
int main(int argc, char** argv, char** envp)
{
    return launcher_run(argc, (intptr_t)argv, (intptr_t)envp, 0, 0);
}
#endif
