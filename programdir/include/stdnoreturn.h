/* noreturn as the function specifier _Noreturn; C++ has its own [[noreturn]]. */
#ifndef __ZK_STDNORETURN_H
#define __ZK_STDNORETURN_H

#ifndef __cplusplus
#define noreturn _Noreturn
#endif

#endif
