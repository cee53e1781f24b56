/* Windows sockets as the library hands them to programs: it starts them
   itself on the first call, so WSAStartup and WSACleanup have nothing to do.
   The functions come with the built-in header, the records from here. */
#ifndef __ZK_WINSOCK2_H
#define __ZK_WINSOCK2_H

#include <windows.h>

/* The records as Windows sockets lay them out. */
struct in_addr { unsigned long s_addr; };
struct in6_addr { unsigned char s6_addr[16]; };
/* The general form that socket calls take; programs cast the specific address records to it. The
   family comes first in each, so it tells which record is really there. */
struct sockaddr {
    unsigned short sa_family;
    char sa_data[14];
};
struct sockaddr_in {
    short sin_family;
    /* In network byte order: port 80 is stored as 0x5000 on a little-endian machine. */
    unsigned short sin_port;
    struct in_addr sin_addr;
    /* Pads the record to 16 bytes, 2 + 2 + 4 + 8, the size of sockaddr. */
    char sin_zero[8];
};
struct sockaddr_in6 {
    short sin6_family;
    unsigned short sin6_port;
    unsigned long sin6_flowinfo;
    struct in6_addr sin6_addr;
    unsigned long sin6_scope_id;
};
/* 2 + 6 + 8 + 112 = 128 bytes; the 64-bit member forces an alignment fit for the other address
   records. */
struct sockaddr_storage {
    short ss_family;
    char __ss_pad1[6];
    _int64 __ss_align;
    char __ss_pad2[112];
};
/* A counted list, not a bit mask, so the limit is 64 sockets whatever their values. Only the first
   fd_count entries mean anything. */
struct fd_set {
    unsigned int fd_count;
    uintptr_t fd_array[64];
};
struct timeval {
    long tv_sec;
    long tv_usec;
};
struct hostent {
    char* h_name;
    char** h_aliases;
    short h_addrtype;
    short h_length;
    char** h_addr_list;
};
#if defined(_WIN64)
struct servent {
    char* s_name;
    char** s_aliases;
    char* s_proto;
    short s_port;
};
#else
struct servent {
    char* s_name;
    char** s_aliases;
    short s_port;
    char* s_proto;
};
#endif
struct protoent {
    char* p_name;
    char** p_aliases;
    short p_proto;
};
struct addrinfo {
    int ai_flags;
    int ai_family;
    int ai_socktype;
    int ai_protocol;
    size_t ai_addrlen;
    char* ai_canonname;
    struct sockaddr* ai_addr;
    struct addrinfo* ai_next;
};

typedef uintptr_t SOCKET;
typedef unsigned char u_char;
typedef unsigned short u_short;
typedef unsigned int u_int;
typedef unsigned long u_long;
typedef int socklen_t;
typedef struct fd_set fd_set;
typedef struct timeval TIMEVAL;
typedef struct sockaddr SOCKADDR;
typedef struct sockaddr_in SOCKADDR_IN;
typedef struct sockaddr_storage SOCKADDR_STORAGE;
typedef struct hostent HOSTENT;
typedef struct in_addr IN_ADDR;
typedef struct addrinfo ADDRINFOA;
typedef struct __zk_wsadata {
    WORD wVersion;
    WORD wHighVersion;
    char szDescription[257];
    char szSystemStatus[129];
    unsigned short iMaxSockets;
    unsigned short iMaxUdpDg;
    char* lpVendorInfo;
} WSADATA;
typedef WSADATA* LPWSADATA;

/* Expands to the constant 0, success. The arguments vanish, so the WSADATA record stays unfilled
   and side effects in them do not happen. */
#define WSAStartup(version, data) 0
#define WSACleanup() 0
#define FD_SETSIZE 64
#define FD_ZERO(set) ((set)->fd_count = 0)
/* Drops the socket silently when the set is full. Duplicates are not looked for, and set is
   evaluated several times, so pass a plain expression. */
#define FD_SET(s, set) \
    ((set)->fd_count < FD_SETSIZE ? (void)((set)->fd_array[(set)->fd_count++] = (s)) : (void)0)
#define FD_ISSET(s, set) __zk_fd_isset((s), (set))
#define FD_CLR(s, set) __zk_fd_clr((s), (set))

/* All bits set. SOCKET is unsigned, so a failed socket cannot be found by testing for less than
   zero. */
#define INVALID_SOCKET (~(SOCKET)0)
#define SOCKET_ERROR (-1)
#define AF_UNSPEC 0
#define AF_INET 2
#define AF_INET6 23
#define PF_INET AF_INET
#define PF_INET6 AF_INET6
#define SOCK_STREAM 1
#define SOCK_DGRAM 2
#define SOCK_RAW 3
#define IPPROTO_IP 0
#define IPPROTO_ICMP 1
#define IPPROTO_TCP 6
#define IPPROTO_UDP 17
#define IPPROTO_IPV6 41
#define INADDR_ANY 0x00000000UL
/* The INADDR_ values are in host byte order and need htonl before going into s_addr. */
#define INADDR_LOOPBACK 0x7f000001UL
#define INADDR_BROADCAST 0xffffffffUL
#define INADDR_NONE 0xffffffffUL
#define SOL_SOCKET 0xffff
#define SO_DEBUG 0x0001
#define SO_ACCEPTCONN 0x0002
#define SO_REUSEADDR 0x0004
#define SO_KEEPALIVE 0x0008
#define SO_DONTROUTE 0x0010
#define SO_BROADCAST 0x0020
#define SO_LINGER 0x0080
#define SO_OOBINLINE 0x0100
#define SO_SNDBUF 0x1001
#define SO_RCVBUF 0x1002
#define SO_SNDTIMEO 0x1005
#define SO_RCVTIMEO 0x1006
#define SO_ERROR 0x1007
#define SO_TYPE 0x1008
#define TCP_NODELAY 0x0001
#define SD_RECEIVE 0
#define SD_SEND 1
#define SD_BOTH 2
#define MSG_OOB 0x1
#define MSG_PEEK 0x2
#define MSG_DONTROUTE 0x4
#define MSG_WAITALL 0x8
#define SOMAXCONN 0x7fffffff
#define AI_PASSIVE 0x01
#define AI_CANONNAME 0x02
#define AI_NUMERICHOST 0x04
#define NI_NOFQDN 0x01
#define NI_NUMERICHOST 0x02
#define NI_NAMEREQD 0x04
#define NI_NUMERICSERV 0x08
#define NI_DGRAM 0x10
#define NI_MAXHOST 1025
#define NI_MAXSERV 32
#define INET_ADDRSTRLEN 16
#define INET6_ADDRSTRLEN 46
#define h_addr h_addr_list[0]

static int __zk_fd_isset(SOCKET s, fd_set* set)
{
    u_int i;
    for (i = 0; i < set->fd_count; i++)
        if (set->fd_array[i] == s)
            return 1;
    return 0;
}

/* Closes the gaps in place and keeps the order. Removing 7 from {5, 7, 9} moves 9 to slot 1 and
   leaves a count of 2. kept never passes i, so no entry is overwritten before it is read, and
   every copy of s goes; an absent s changes nothing. */
static void __zk_fd_clr(SOCKET s, fd_set* set)
{
    u_int i, kept = 0;
    for (i = 0; i < set->fd_count; i++)
        if (set->fd_array[i] != s)
            set->fd_array[kept++] = set->fd_array[i];
    set->fd_count = kept;
}

#endif
