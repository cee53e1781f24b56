/* bool, true and false are keywords of the compiler in C as in C++. */
#ifndef __ZK_STDBOOL_H
#define __ZK_STDBOOL_H

#define __bool_true_false_are_defined 1

#endif
