/* bool, true and false are keywords of the compiler; a C source that has not
   included this header has them as ordinary names. */
#ifndef __ZK_STDBOOL_H
#define __ZK_STDBOOL_H

#define __bool_true_false_are_defined 1

#endif
