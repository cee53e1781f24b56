/* Windows sockets on the loopback: a listening socket on a port the system
   picks, a client that connects, accept, send and receive both ways,
   addresses converted to and from text, byte order. */
#include <stdio.h>
#include <string.h>
#include <winsock2.h>

/* Plays both ends of a TCP conversation in one thread, printing results as it goes. After the
   byte-order and address checks, the server is bound, its real port is read back into addr, and
   the client connects with that same structure. Data then goes one way and back before the
   descriptor-set macros are tried and the sockets closed. */
int main(void)
{
    WSADATA data;
    /* Winsock must be started before the socket calls below can work. */
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0)
        printf("startup failed\n");
    /* On a little-endian machine the bytes are swapped, printing 3412 and 78563412. */
    printf("%x %x\n", htons(0x1234), (unsigned)htonl(0x12345678));
    printf("%x\n", ntohs(htons(0xBEEF)));
    unsigned long a = inet_addr("127.0.0.1");
    printf("%d\n", a == htonl(INADDR_LOOPBACK));
    struct in_addr in;
    in.s_addr = a;
    printf("%s\n", inet_ntoa(in));

    SOCKET server = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    printf("%d\n", server != INVALID_SOCKET);
    struct sockaddr_in addr;
    memset(&addr, 0, sizeof addr);
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    /* Port 0 asks the system to choose a free port, which getsockname fetches below. */
    addr.sin_port = 0;
    printf("%d\n", bind(server, (struct sockaddr*)&addr, sizeof addr));
    int len = sizeof addr;
    printf("%d\n", getsockname(server, (struct sockaddr*)&addr, &len));
    printf("%d\n", ntohs(addr.sin_port) != 0);
    printf("%d\n", listen(server, 4));

    SOCKET client = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    /* This can finish before accept is called, because the listening socket queues the connection. */
    printf("%d\n", connect(client, (struct sockaddr*)&addr, sizeof addr));
    SOCKET peer = accept(server, NULL, NULL);
    printf("%d\n", peer != INVALID_SOCKET);
    printf("%d\n", send(client, "hello", 5, 0));
    char buf[16];
    int n = recv(peer, buf, sizeof buf, 0);
    /* Received bytes have no terminator, so the precision limits the print; an error count becomes
       0. */
    printf("%d %.*s\n", n, n > 0 ? n : 0, buf);
    printf("%d\n", send(peer, "back", 4, 0));
    n = recv(client, buf, sizeof buf, 0);
    printf("%d %.*s\n", n, n > 0 ? n : 0, buf);
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(client, &readable);
    struct timeval wait = { 0, 1000 };
    /* The reply was already read, so nothing is waiting and the call times out after 1000
       microseconds with 0. Winsock ignores the first argument. */
    printf("%d\n", select(0, &readable, NULL, NULL, &wait));
    FD_ZERO(&readable);
    FD_SET(client, &readable);
    FD_SET(peer, &readable);
    FD_CLR(client, &readable);
    printf("%d %d %d\n", (int)readable.fd_count, FD_ISSET(peer, &readable) != 0, FD_ISSET(client, &readable) != 0);
    printf("%d\n", shutdown(client, SD_BOTH));
    closesocket(client);
    closesocket(peer);
    closesocket(server);
    WSACleanup();
    printf("done\n");
    return 0;
}
