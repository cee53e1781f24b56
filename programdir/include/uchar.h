/* The unit types of u"" and U"". char16_t and char32_t are typedefs of the built-in header;
   msvcrt has no mbrtoc16 and its kin, so they are not declared. */
#ifndef __ZK_UCHAR_H
#define __ZK_UCHAR_H

#endif
