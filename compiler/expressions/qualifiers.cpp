// Const qualifiers of operands: the qualifier positions byte read as the set
// of pointer levels that are const, the level an indirection removes, the
// test of a const object, and the test that a conversion keeps every const
// of the value's pointees.
#include "zkexpr.h"

// Field shifts and masks of the qualifier positions byte after bit 0: each
// field gives how many further '*' levels stand before the next const.
static const int position_shift[ZK_QUAL_FIELDS] = { 1, 3, 5, 7 };
static const int position_mask[ZK_QUAL_FIELDS] = { 3, 3, 3, 1 };

unsigned qualifier_levels(uint8_t q)
{
    unsigned set = q & ZK_QUAL_BASE_CONST;
    int at = 0;
    for (int i = 0; i < ZK_QUAL_FIELDS; i++) {
        int d = (q >> position_shift[i]) & position_mask[i];
        if (!d)
            break;
        at += d;
        set |= 1u << at;
    }
    return set;
}

uint8_t qualifier_encode(unsigned set)
{
    uint8_t q = (uint8_t)(set & ZK_QUAL_BASE_CONST);
    int field = 0, previous = 0;
    for (int level = 1; level < ZK_QUAL_LEVEL_MAX && field < ZK_QUAL_FIELDS; level++) {
        if (!(set & (1u << level)))
            continue;
        int d = level - previous;
        if (d > position_mask[field])
            break;  // a position the byte cannot hold is dropped
        q |= (uint8_t)(d << position_shift[field]);
        previous = level;
        field++;
    }
    return q;
}

void qualifier_drop_level(AttrRecord* a)
{
    // The outermost const belongs to the pointer that is followed; the pointees keep theirs.
    int level = a->pointer_level;
    if (level <= 0 || level >= ZK_QUAL_LEVEL_MAX)
        return;
    a->qualifiers = qualifier_encode(qualifier_levels(a->qualifiers) & ((1u << level) - 1));
}

uint8_t qualifier_with_outer_const(uint8_t q, int level)
{
    if (level < 0 || level >= ZK_QUAL_LEVEL_MAX)
        return q;
    return qualifier_encode((qualifier_levels(q) & ((1u << level) - 1)) | (1u << level));
}

bool qualifier_const_object(const AttrRecord* a)
{
    int level = a->pointer_level;
    return a->qualifiers && level >= 0 && level < ZK_QUAL_LEVEL_MAX && ((qualifier_levels(a->qualifiers) >> level) & 1);
}

int qualifiers_compatible(const AttrRecord* t, const AttrRecord* s)
{
    int tl = t->pointer_level, sl = s->pointer_level + (s->kind == ZK_TC_ARRAY ? 1 : 0);
    if (tl != sl)
        return 0;
    if (tl <= 0 || tl >= ZK_QUAL_LEVEL_MAX)
        return 1;
    // Every const of the value below its own level must stand in the target too.
    unsigned below = (1u << tl) - 1;
    unsigned ts = qualifier_levels(t->qualifiers) & below, ss = qualifier_levels(s->qualifiers) & below;
    return (ss & ~ts) == 0;
}

bool qualifiers_dropped(const AttrRecord* t, const AttrRecord* s)
{
    int tl = t->pointer_level, sl = s->pointer_level + (s->kind == ZK_TC_ARRAY ? 1 : 0);
    if (tl <= 0 || sl <= 0 || tl >= ZK_QUAL_LEVEL_MAX || sl >= ZK_QUAL_LEVEL_MAX)
        return false;
    if (tl == sl)
        return !qualifiers_compatible(t, s);
    // A void pointer on either side: only the object pointed to keeps its const.
    bool void_side = (t->type_code == ZK_TC_VOID && tl == 1) || (s->type_code == ZK_TC_VOID && sl == 1);
    if (!void_side)
        return false;
    bool s_const = (qualifier_levels(s->qualifiers) >> (sl - 1)) & 1;
    bool t_const = (qualifier_levels(t->qualifiers) >> (tl - 1)) & 1;
    return s_const && !t_const;
}
