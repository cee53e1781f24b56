// Socket rows of the inner-function table: the Windows sockets functions,
// bound on the first use of any (ws2_32 is loaded then, so that programs
// that use no socket do not pay for its start), which also starts Windows
// sockets (version 2.2) once.
#include <winsock2.h>
#include <ws2tcpip.h>

// Forwards socket calls to functions looked up by name at run time. The first call of a row goes
// through sock_function to wsa_start, which loads the library and starts it, and then keeps the
// address in a static of that row; later calls jump straight to it. All rows share wsa_state and
// ws2, and ws2 may be read only after wsa_state has reached 2.
enum { ZK_WSA_VERSION_MAJOR = 2, ZK_WSA_VERSION_MINOR = 2 };

static volatile LONG wsa_state;  // 0 not started, 1 starting, 2 started
static HMODULE ws2;

// Returns only when the start attempt is over, whichever thread made it, so that the caller can
// read ws2.
static void wsa_start(void)
{
    if (wsa_state == 2)
        return;
    // The swap from 0 to 1 succeeds for one thread alone; that thread does the loading and the
    // others fall through to the wait.
    if (InterlockedCompareExchange(&wsa_state, 1, 0) == 0) {
        ws2 = LoadLibraryA("ws2_32.dll");
        typedef int(WSAAPI * StartFn)(WORD, LPWSADATA);
        StartFn start = ws2 ? (StartFn)(void*)GetProcAddress(ws2, "WSAStartup") : NULL;
        WSADATA data;
        if (start)
            start(MAKEWORD(ZK_WSA_VERSION_MAJOR, ZK_WSA_VERSION_MINOR), &data);
        // Set after ws2 is written and WSAStartup has returned, so a thread that sees 2 also sees
        // the module handle. It is set after a failed load too, which keeps waiting threads from
        // spinning forever.
        InterlockedExchange(&wsa_state, 2);
        return;
    }
    // Gives up the time slice while another thread is still starting the library.
    while (wsa_state != 2)
        Sleep(0);
}

static FARPROC sock_function(const char* name)
{
    wsa_start();
    return ws2 ? GetProcAddress(ws2, name) : NULL;
}

// The macro writes one forwarder with the same signature and calling convention as the real
// function. Two threads may both find zk_bound empty; they look up the same name and store the
// same address, so the repeated lookup does no harm.
#define SOCK_ROW(ret, name, params, args)                          \
    extern "C" ret WSAAPI zk_sock_##name params                    \
    {                                                              \
        typedef ret(WSAAPI * Fn) params;                           \
        static Fn zk_bound;                                        \
        if (!zk_bound)                                             \
            zk_bound = (Fn)(void*)sock_function(#name);            \
        return zk_bound args;                                      \
    }

// The parameter list appears twice in the expansion, for the row and for its pointer type, and the
// last argument passes the names on in the same order.
SOCK_ROW(SOCKET, accept, (SOCKET s, sockaddr* a, int* l), (s, a, l))
SOCK_ROW(int, bind, (SOCKET s, const sockaddr* a, int l), (s, a, l))
SOCK_ROW(int, closesocket, (SOCKET s), (s))
SOCK_ROW(int, connect, (SOCKET s, const sockaddr* a, int l), (s, a, l))
SOCK_ROW(int, listen, (SOCKET s, int n), (s, n))
SOCK_ROW(int, recv, (SOCKET s, char* b, int l, int f), (s, b, l, f))
SOCK_ROW(int, send, (SOCKET s, const char* b, int l, int f), (s, b, l, f))
SOCK_ROW(int, setsockopt, (SOCKET s, int lv, int o, const char* v, int l), (s, lv, o, v, l))
SOCK_ROW(SOCKET, socket, (int af, int type, int proto), (af, type, proto))
SOCK_ROW(int, getpeername, (SOCKET s, sockaddr* a, int* l), (s, a, l))
SOCK_ROW(int, getsockname, (SOCKET s, sockaddr* a, int* l), (s, a, l))
SOCK_ROW(int, getsockopt, (SOCKET s, int lv, int o, char* v, int* l), (s, lv, o, v, l))
SOCK_ROW(int, gethostname, (char* n, int l), (n, l))
SOCK_ROW(int, recvfrom, (SOCKET s, char* b, int l, int f, sockaddr* a, int* al), (s, b, l, f, a, al))
SOCK_ROW(int, select, (int n, fd_set* r, fd_set* w, fd_set* e, PTIMEVAL t), (n, r, w, e, t))
SOCK_ROW(int, sendto, (SOCKET s, const char* b, int l, int f, const sockaddr* a, int al), (s, b, l, f, a, al))
SOCK_ROW(int, shutdown, (SOCKET s, int how), (s, how))
SOCK_ROW(hostent*, gethostbyname, (const char* n), (n))
SOCK_ROW(hostent*, gethostbyaddr, (const char* a, int l, int t), (a, l, t))
SOCK_ROW(servent*, getservbyport, (int p, const char* pr), (p, pr))
SOCK_ROW(servent*, getservbyname, (const char* n, const char* pr), (n, pr))
SOCK_ROW(protoent*, getprotobynumber, (int n), (n))
SOCK_ROW(protoent*, getprotobyname, (const char* n), (n))
SOCK_ROW(int, getaddrinfo, (const char* n, const char* s, const addrinfo* h, addrinfo** r), (n, s, h, r))
SOCK_ROW(void, freeaddrinfo, (addrinfo* a), (a))
SOCK_ROW(int, getnameinfo, (const sockaddr* a, socklen_t l, char* h, DWORD hl, char* s, DWORD sl, int f), (a, l, h, hl, s, sl, f))
SOCK_ROW(INT, inet_pton, (INT af, PCSTR src, PVOID dst), (af, src, dst))
SOCK_ROW(PCSTR, inet_ntop, (INT af, const VOID* src, PSTR dst, size_t n), (af, src, dst, n))
SOCK_ROW(unsigned long, inet_addr, (const char* cp), (cp))
SOCK_ROW(char*, inet_ntoa, (in_addr a), (a))
SOCK_ROW(u_long, ntohl, (u_long v), (v))
SOCK_ROW(u_short, ntohs, (u_short v), (v))
SOCK_ROW(u_short, htons, (u_short v), (v))
SOCK_ROW(u_long, htonl, (u_long v), (v))
