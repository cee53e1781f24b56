/* Directories and drives: the functions come with the built-in header. */
#ifndef __ZK_DIRECT_H
#define __ZK_DIRECT_H

#define diskfree_t _diskfree_t

#endif
