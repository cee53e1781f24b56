/*
 * Defines ONCE_TWICE only if its text is read a second time.
 */
#pragma once
#ifdef ONCE_SEEN
#define ONCE_TWICE 1
#endif
#define ONCE_SEEN
