/* noreturn as the function specifier _Noreturn. */
#ifndef __ZK_STDNORETURN_H
#define __ZK_STDNORETURN_H

#define noreturn _Noreturn

#endif
