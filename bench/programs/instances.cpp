// One class template instantiated with 200 distinct types (bench/gen_shapes.py instances 200).
#include <stdio.h>
// Makes the compiler instantiate one small class template for 200 separate struct types and folds
// a value from each into a checksum. The constructor records sizeof(T) in k and leaves v
// uninitialized, so main writes n through ref() before reading it back. Each block in main then
// computes s * 3 + sizeof(T) + n, where n is the struct's index. The printed number therefore
// depends on the size of each type, on the index and on the order of the blocks.
template <class T> struct Holder {
    T v;
    int k;
    Holder() : k((int)sizeof(T)) {}
    int get() const { return k; }
    T& ref() { return v; }
};
// With a 4-byte int aligned to 4, three padding bytes follow c, n sits at offset 4 and the size is
// 8. The first block in main gives 0 * 3 + 8 + 0 = 8.
struct S0 { char c[1]; int n; };
// Two padding bytes here instead of three, with the same size of 8: the checksum goes from 8 to 8
// * 3 + 8 + 1 = 33.
struct S1 { char c[2]; int n; };
struct S2 { char c[3]; int n; };
// Four characters fill the space before n exactly, so this is the last length with size 8. The
// checksum after its block is 109 * 3 + 8 + 3 = 338.
struct S3 { char c[4]; int n; };
// The fifth character pushes n to offset 8 and the size to 12, so k changes here for the first
// time: 338 * 3 + 12 + 4 = 1030.
struct S4 { char c[5]; int n; };
struct S5 { char c[6]; int n; };
struct S6 { char c[7]; int n; };
struct S7 { char c[8]; int n; };
// Nine characters move n to offset 12 and give size 16. The checksum goes from 28036 to 28036 * 3
// + 16 + 8 = 84132.
struct S8 { char c[9]; int n; };
// Adds 16 + 9 = 25, the same amount as S17 with 8 + 17. The two still affect the result
// differently, because this term is later multiplied by 3 another 190 times and that of S17 only
// 182 times.
struct S9 { char c[10]; int n; };
struct S10 { char c[11]; int n; };
struct S11 { char c[12]; int n; };
// Thirteen characters put n at offset 16 and make the size 20: 2271894 * 3 + 20 + 12 = 6815714.
struct S12 { char c[13]; int n; };
struct S13 { char c[14]; int n; };
struct S14 { char c[15]; int n; };
struct S15 { char c[16]; int n; };
// The longest array in the pattern. Seventeen characters need three padding bytes, so n is at
// offset 20 and the size is 24, a size that no shorter array here gives. The checksum becomes
// 184024712 * 3 + 24 + 16 = 552074176.
struct S16 { char c[17]; int n; };
// The lengths start again at 1, so the members match those of S0. It is still a different type,
// and templates are instantiated per type and not per layout, so Holder<S17> is separate from
// Holder<S0>. Making it an alias of S0 would lose one instantiation.
struct S17 { char c[1]; int n; };
// The block for this type is the first to pass 2^32: 1656222553 * 3 + 8 + 18 = 4968667685, which
// is stored as 673700389.
struct S18 { char c[2]; int n; };
struct S19 { char c[3]; int n; };
// The second wrap happens here: 2021101194 * 3 + 8 + 20 = 6063303610 is kept as 1768336314. From
// now on the checksum can't be read as a plain running total.
struct S20 { char c[4]; int n; };
struct S21 { char c[5]; int n; };
struct S22 { char c[6]; int n; };
struct S23 { char c[7]; int n; };
struct S24 { char c[8]; int n; };
struct S25 { char c[9]; int n; };
struct S26 { char c[10]; int n; };
struct S27 { char c[11]; int n; };
struct S28 { char c[12]; int n; };
struct S29 { char c[13]; int n; };
struct S30 { char c[14]; int n; };
struct S31 { char c[15]; int n; };
struct S32 { char c[16]; int n; };
struct S33 { char c[17]; int n; };
// The array length follows from the index as index % 17 + 1, here 34 % 17 + 1 = 1. Changing a
// length within the same group of four leaves the size, and so the printed number, as it was;
// crossing into another group changes both.
struct S34 { char c[1]; int n; };
struct S35 { char c[2]; int n; };
struct S36 { char c[3]; int n; };
struct S37 { char c[4]; int n; };
struct S38 { char c[5]; int n; };
struct S39 { char c[6]; int n; };
struct S40 { char c[7]; int n; };
struct S41 { char c[8]; int n; };
struct S42 { char c[9]; int n; };
struct S43 { char c[10]; int n; };
struct S44 { char c[11]; int n; };
struct S45 { char c[12]; int n; };
struct S46 { char c[13]; int n; };
struct S47 { char c[14]; int n; };
struct S48 { char c[15]; int n; };
struct S49 { char c[16]; int n; };
struct S50 { char c[17]; int n; };
// The index modulo 17 decides the size: 0 to 3 give 8, 4 to 7 give 12, 8 to 11 give 16, 12 to 15
// give 20, and 16 gives 24. One full run of 17 types has sizes that add up to 248.
struct S51 { char c[1]; int n; };
struct S52 { char c[2]; int n; };
struct S53 { char c[3]; int n; };
struct S54 { char c[4]; int n; };
struct S55 { char c[5]; int n; };
struct S56 { char c[6]; int n; };
struct S57 { char c[7]; int n; };
struct S58 { char c[8]; int n; };
struct S59 { char c[9]; int n; };
struct S60 { char c[10]; int n; };
struct S61 { char c[11]; int n; };
struct S62 { char c[12]; int n; };
struct S63 { char c[13]; int n; };
struct S64 { char c[14]; int n; };
struct S65 { char c[15]; int n; };
struct S66 { char c[16]; int n; };
struct S67 { char c[17]; int n; };
// Holder<S68> places v at offset 0 and k at offset 8, 12 bytes in all. The size of T is a multiple
// of 4 for all of these structs, so no padding is needed between v and k.
struct S68 { char c[1]; int n; };
struct S69 { char c[2]; int n; };
struct S70 { char c[3]; int n; };
struct S71 { char c[4]; int n; };
struct S72 { char c[5]; int n; };
struct S73 { char c[6]; int n; };
struct S74 { char c[7]; int n; };
struct S75 { char c[8]; int n; };
struct S76 { char c[9]; int n; };
struct S77 { char c[10]; int n; };
struct S78 { char c[11]; int n; };
struct S79 { char c[12]; int n; };
struct S80 { char c[13]; int n; };
struct S81 { char c[14]; int n; };
struct S82 { char c[15]; int n; };
struct S83 { char c[16]; int n; };
struct S84 { char c[17]; int n; };
// Same size as S0, yet its block adds 8 + 85 = 93 where that of S0 adds 8. The index stored in n
// is what separates types whose layouts agree.
struct S85 { char c[1]; int n; };
struct S86 { char c[2]; int n; };
struct S87 { char c[3]; int n; };
struct S88 { char c[4]; int n; };
struct S89 { char c[5]; int n; };
struct S90 { char c[6]; int n; };
struct S91 { char c[7]; int n; };
struct S92 { char c[8]; int n; };
struct S93 { char c[9]; int n; };
struct S94 { char c[10]; int n; };
struct S95 { char c[11]; int n; };
struct S96 { char c[12]; int n; };
struct S97 { char c[13]; int n; };
struct S98 { char c[14]; int n; };
struct S99 { char c[15]; int n; };
struct S100 { char c[16]; int n; };
struct S101 { char c[17]; int n; };
// In this struct, as in the others, main writes only n. The characters in c stay indeterminate and
// are there to vary the layout, so code that reads them would need to set them first.
struct S102 { char c[1]; int n; };
struct S103 { char c[2]; int n; };
struct S104 { char c[3]; int n; };
struct S105 { char c[4]; int n; };
struct S106 { char c[5]; int n; };
struct S107 { char c[6]; int n; };
struct S108 { char c[7]; int n; };
struct S109 { char c[8]; int n; };
struct S110 { char c[9]; int n; };
struct S111 { char c[10]; int n; };
struct S112 { char c[11]; int n; };
struct S113 { char c[12]; int n; };
struct S114 { char c[13]; int n; };
struct S115 { char c[14]; int n; };
struct S116 { char c[15]; int n; };
struct S117 { char c[16]; int n; };
struct S118 { char c[17]; int n; };
// The index in the name, the position of the block in main and the value assigned to n go
// together: this type is used by the 120th block, which stores 119. A struct added or removed
// needs the same change in main.
struct S119 { char c[1]; int n; };
struct S120 { char c[2]; int n; };
struct S121 { char c[3]; int n; };
struct S122 { char c[4]; int n; };
struct S123 { char c[5]; int n; };
struct S124 { char c[6]; int n; };
struct S125 { char c[7]; int n; };
struct S126 { char c[8]; int n; };
struct S127 { char c[9]; int n; };
struct S128 { char c[10]; int n; };
struct S129 { char c[11]; int n; };
struct S130 { char c[12]; int n; };
struct S131 { char c[13]; int n; };
struct S132 { char c[14]; int n; };
struct S133 { char c[15]; int n; };
struct S134 { char c[16]; int n; };
struct S135 { char c[17]; int n; };
// Starts the ninth run, 136 being 8 * 17. Its block adds 8 + 136 = 144, so by now the index
// contributes far more than the size.
struct S136 { char c[1]; int n; };
struct S137 { char c[2]; int n; };
struct S138 { char c[3]; int n; };
struct S139 { char c[4]; int n; };
struct S140 { char c[5]; int n; };
struct S141 { char c[6]; int n; };
struct S142 { char c[7]; int n; };
struct S143 { char c[8]; int n; };
struct S144 { char c[9]; int n; };
struct S145 { char c[10]; int n; };
struct S146 { char c[11]; int n; };
struct S147 { char c[12]; int n; };
struct S148 { char c[13]; int n; };
struct S149 { char c[14]; int n; };
struct S150 { char c[15]; int n; };
struct S151 { char c[16]; int n; };
// Remainder 16 again, as 152 = 8 * 17 + 16, so the size is 24 and the block adds 24 + 152 = 176.
// The next type drops back to size 8 and adds 161, so the added amounts don't simply grow with the
// index.
struct S152 { char c[17]; int n; };
struct S153 { char c[1]; int n; };
struct S154 { char c[2]; int n; };
struct S155 { char c[3]; int n; };
struct S156 { char c[4]; int n; };
struct S157 { char c[5]; int n; };
struct S158 { char c[6]; int n; };
struct S159 { char c[7]; int n; };
struct S160 { char c[8]; int n; };
struct S161 { char c[9]; int n; };
struct S162 { char c[10]; int n; };
struct S163 { char c[11]; int n; };
struct S164 { char c[12]; int n; };
struct S165 { char c[13]; int n; };
struct S166 { char c[14]; int n; };
struct S167 { char c[15]; int n; };
struct S168 { char c[16]; int n; };
struct S169 { char c[17]; int n; };
// 170 is 10 * 17, so the length is 1 and the block adds 8 + 170 = 178. That amount is multiplied
// by 3 another 29 times before printing, once for each later block.
struct S170 { char c[1]; int n; };
struct S171 { char c[2]; int n; };
struct S172 { char c[3]; int n; };
struct S173 { char c[4]; int n; };
struct S174 { char c[5]; int n; };
struct S175 { char c[6]; int n; };
struct S176 { char c[7]; int n; };
struct S177 { char c[8]; int n; };
struct S178 { char c[9]; int n; };
struct S179 { char c[10]; int n; };
struct S180 { char c[11]; int n; };
struct S181 { char c[12]; int n; };
struct S182 { char c[13]; int n; };
struct S183 { char c[14]; int n; };
struct S184 { char c[15]; int n; };
struct S185 { char c[16]; int n; };
struct S186 { char c[17]; int n; };
// Begins the last run, which is cut short: 11 full runs of 17 make 187 types, and the 13 from here
// to S199 bring the count to 200.
struct S187 { char c[1]; int n; };
struct S188 { char c[2]; int n; };
struct S189 { char c[3]; int n; };
struct S190 { char c[4]; int n; };
struct S191 { char c[5]; int n; };
struct S192 { char c[6]; int n; };
struct S193 { char c[7]; int n; };
struct S194 { char c[8]; int n; };
struct S195 { char c[9]; int n; };
struct S196 { char c[10]; int n; };
struct S197 { char c[11]; int n; };
struct S198 { char c[12]; int n; };
// 199 % 17 = 12 gives 13 characters and size 20, so the final block adds 20 + 199 = 219. No
// multiplication follows it, so a change of 1 in this size would move the printed number by
// exactly 1, while the same change in S198 would move it by 3.
struct S199 { char c[13]; int n; };
// Each block has its own scope, which lets the name h be reused and keeps one Holder alive at a
// time. Member functions of a class template are instantiated only when used, so the calls to
// get() and ref() in a block are what bring in their bodies for that type. The write to n has to
// stay a separate statement before the sum, because n has no value until then.
int main()
{
    // Unsigned on purpose of the arithmetic: the products exceed 32 bits many times, and unsigned
    // wraps modulo 2^32 where a signed overflow would be undefined. The int results of get() and n
    // are converted to unsigned in the sum. An odd multiplier such as 3 also keeps early blocks
    // visible: multiplying by 2 would shift a term out completely after 32 blocks, while a power
    // of 3 is never 0 modulo 2^32.
    unsigned s = 0;
    { Holder<S0> h; h.ref().n = 0; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S1> h; h.ref().n = 1; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S2> h; h.ref().n = 2; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S3> h; h.ref().n = 3; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S4> h; h.ref().n = 4; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S5> h; h.ref().n = 5; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S6> h; h.ref().n = 6; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S7> h; h.ref().n = 7; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S8> h; h.ref().n = 8; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S9> h; h.ref().n = 9; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S10> h; h.ref().n = 10; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S11> h; h.ref().n = 11; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S12> h; h.ref().n = 12; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S13> h; h.ref().n = 13; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S14> h; h.ref().n = 14; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S15> h; h.ref().n = 15; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S16> h; h.ref().n = 16; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S17> h; h.ref().n = 17; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S18> h; h.ref().n = 18; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S19> h; h.ref().n = 19; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S20> h; h.ref().n = 20; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S21> h; h.ref().n = 21; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S22> h; h.ref().n = 22; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S23> h; h.ref().n = 23; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S24> h; h.ref().n = 24; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S25> h; h.ref().n = 25; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S26> h; h.ref().n = 26; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S27> h; h.ref().n = 27; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S28> h; h.ref().n = 28; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S29> h; h.ref().n = 29; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S30> h; h.ref().n = 30; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S31> h; h.ref().n = 31; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S32> h; h.ref().n = 32; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S33> h; h.ref().n = 33; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S34> h; h.ref().n = 34; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S35> h; h.ref().n = 35; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S36> h; h.ref().n = 36; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S37> h; h.ref().n = 37; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S38> h; h.ref().n = 38; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S39> h; h.ref().n = 39; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S40> h; h.ref().n = 40; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S41> h; h.ref().n = 41; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S42> h; h.ref().n = 42; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S43> h; h.ref().n = 43; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S44> h; h.ref().n = 44; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S45> h; h.ref().n = 45; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S46> h; h.ref().n = 46; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S47> h; h.ref().n = 47; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S48> h; h.ref().n = 48; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S49> h; h.ref().n = 49; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S50> h; h.ref().n = 50; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S51> h; h.ref().n = 51; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S52> h; h.ref().n = 52; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S53> h; h.ref().n = 53; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S54> h; h.ref().n = 54; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S55> h; h.ref().n = 55; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S56> h; h.ref().n = 56; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S57> h; h.ref().n = 57; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S58> h; h.ref().n = 58; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S59> h; h.ref().n = 59; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S60> h; h.ref().n = 60; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S61> h; h.ref().n = 61; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S62> h; h.ref().n = 62; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S63> h; h.ref().n = 63; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S64> h; h.ref().n = 64; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S65> h; h.ref().n = 65; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S66> h; h.ref().n = 66; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S67> h; h.ref().n = 67; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S68> h; h.ref().n = 68; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S69> h; h.ref().n = 69; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S70> h; h.ref().n = 70; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S71> h; h.ref().n = 71; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S72> h; h.ref().n = 72; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S73> h; h.ref().n = 73; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S74> h; h.ref().n = 74; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S75> h; h.ref().n = 75; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S76> h; h.ref().n = 76; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S77> h; h.ref().n = 77; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S78> h; h.ref().n = 78; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S79> h; h.ref().n = 79; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S80> h; h.ref().n = 80; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S81> h; h.ref().n = 81; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S82> h; h.ref().n = 82; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S83> h; h.ref().n = 83; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S84> h; h.ref().n = 84; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S85> h; h.ref().n = 85; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S86> h; h.ref().n = 86; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S87> h; h.ref().n = 87; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S88> h; h.ref().n = 88; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S89> h; h.ref().n = 89; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S90> h; h.ref().n = 90; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S91> h; h.ref().n = 91; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S92> h; h.ref().n = 92; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S93> h; h.ref().n = 93; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S94> h; h.ref().n = 94; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S95> h; h.ref().n = 95; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S96> h; h.ref().n = 96; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S97> h; h.ref().n = 97; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S98> h; h.ref().n = 98; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S99> h; h.ref().n = 99; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S100> h; h.ref().n = 100; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S101> h; h.ref().n = 101; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S102> h; h.ref().n = 102; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S103> h; h.ref().n = 103; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S104> h; h.ref().n = 104; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S105> h; h.ref().n = 105; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S106> h; h.ref().n = 106; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S107> h; h.ref().n = 107; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S108> h; h.ref().n = 108; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S109> h; h.ref().n = 109; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S110> h; h.ref().n = 110; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S111> h; h.ref().n = 111; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S112> h; h.ref().n = 112; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S113> h; h.ref().n = 113; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S114> h; h.ref().n = 114; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S115> h; h.ref().n = 115; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S116> h; h.ref().n = 116; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S117> h; h.ref().n = 117; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S118> h; h.ref().n = 118; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S119> h; h.ref().n = 119; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S120> h; h.ref().n = 120; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S121> h; h.ref().n = 121; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S122> h; h.ref().n = 122; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S123> h; h.ref().n = 123; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S124> h; h.ref().n = 124; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S125> h; h.ref().n = 125; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S126> h; h.ref().n = 126; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S127> h; h.ref().n = 127; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S128> h; h.ref().n = 128; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S129> h; h.ref().n = 129; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S130> h; h.ref().n = 130; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S131> h; h.ref().n = 131; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S132> h; h.ref().n = 132; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S133> h; h.ref().n = 133; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S134> h; h.ref().n = 134; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S135> h; h.ref().n = 135; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S136> h; h.ref().n = 136; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S137> h; h.ref().n = 137; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S138> h; h.ref().n = 138; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S139> h; h.ref().n = 139; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S140> h; h.ref().n = 140; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S141> h; h.ref().n = 141; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S142> h; h.ref().n = 142; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S143> h; h.ref().n = 143; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S144> h; h.ref().n = 144; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S145> h; h.ref().n = 145; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S146> h; h.ref().n = 146; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S147> h; h.ref().n = 147; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S148> h; h.ref().n = 148; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S149> h; h.ref().n = 149; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S150> h; h.ref().n = 150; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S151> h; h.ref().n = 151; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S152> h; h.ref().n = 152; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S153> h; h.ref().n = 153; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S154> h; h.ref().n = 154; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S155> h; h.ref().n = 155; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S156> h; h.ref().n = 156; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S157> h; h.ref().n = 157; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S158> h; h.ref().n = 158; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S159> h; h.ref().n = 159; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S160> h; h.ref().n = 160; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S161> h; h.ref().n = 161; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S162> h; h.ref().n = 162; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S163> h; h.ref().n = 163; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S164> h; h.ref().n = 164; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S165> h; h.ref().n = 165; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S166> h; h.ref().n = 166; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S167> h; h.ref().n = 167; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S168> h; h.ref().n = 168; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S169> h; h.ref().n = 169; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S170> h; h.ref().n = 170; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S171> h; h.ref().n = 171; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S172> h; h.ref().n = 172; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S173> h; h.ref().n = 173; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S174> h; h.ref().n = 174; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S175> h; h.ref().n = 175; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S176> h; h.ref().n = 176; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S177> h; h.ref().n = 177; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S178> h; h.ref().n = 178; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S179> h; h.ref().n = 179; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S180> h; h.ref().n = 180; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S181> h; h.ref().n = 181; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S182> h; h.ref().n = 182; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S183> h; h.ref().n = 183; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S184> h; h.ref().n = 184; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S185> h; h.ref().n = 185; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S186> h; h.ref().n = 186; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S187> h; h.ref().n = 187; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S188> h; h.ref().n = 188; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S189> h; h.ref().n = 189; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S190> h; h.ref().n = 190; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S191> h; h.ref().n = 191; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S192> h; h.ref().n = 192; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S193> h; h.ref().n = 193; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S194> h; h.ref().n = 194; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S195> h; h.ref().n = 195; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S196> h; h.ref().n = 196; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S197> h; h.ref().n = 197; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S198> h; h.ref().n = 198; s = s * 3 + h.get() + h.ref().n; }
    { Holder<S199> h; h.ref().n = 199; s = s * 3 + h.get() + h.ref().n; }
    // Because multiplying by 3 is reversible modulo 2^32, a wrong size in any single block changes
    // this number; several wrong sizes could in principle cancel out. The value assumes a 4-byte
    // int with 4-byte alignment.
    printf("%u\n", s);
    return 0;
}
