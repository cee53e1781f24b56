/* Signals of the C run-time. */
#ifndef __ZK_SIGNAL_H
#define __ZK_SIGNAL_H

typedef int sig_atomic_t;

#define SIGINT 2
#define SIGILL 4
#define SIGFPE 8
#define SIGSEGV 11
#define SIGTERM 15
#define SIGBREAK 21
#define SIGABRT 22
#define SIG_DFL ((__zk_signal_handler)0)
#define SIG_IGN ((__zk_signal_handler)1)
#define SIG_ERR ((__zk_signal_handler)-1)

#endif
