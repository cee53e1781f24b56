/* Processes of <process.h> and <stdlib.h>: a command run and waited for,
   its exit status returned, and the program's own process id. */
#include <process.h>
#include <stdio.h>
#include <stdlib.h>

int main(void)
{
    fflush(stdout);
    intptr_t status = _spawnlp(_P_WAIT, "cmd.exe", "cmd.exe", "/c", "exit 7", NULL);
    printf("spawned %d\n", (int)status);
    const char** args = malloc(4 * sizeof *args);
    args[0] = "cmd.exe";
    args[1] = "/c";
    args[2] = "exit 9";
    args[3] = NULL;
    status = _spawnvp(_P_WAIT, "cmd.exe", args);
    free(args);
    printf("spawned %d\n", (int)status);
    printf("system %d\n", system("exit 5"));
    printf("missing %d\n", (int)_spawnlp(_P_WAIT, "hdr_no_such_program.exe", "x", NULL));
    printf("pid %d\n", _getpid() > 0);
    return 0;
}
