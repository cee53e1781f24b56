"""Damage to compiled images that a loader can see before anything runs: a
header field, a list entry or a table index given a value that the image's
own length and tables do not allow. Each takes the executable's bytes and a
random.Random and gives (kind, damaged bytes) or None when the image has no
such part. A compressed body is unpacked, damaged and packed again."""
import gzip
import struct

MAGIC = b'ZKos\x1fdesigned\x1fby\x1fOrvandiPelto'
HEADER = 152
INT_FIELDS = {
    'body_offset': 0x20, 'body_length': 0x24, 'exit_offset': 0x28, 'piece_count': 0x2c, 'code_offset': 0x30,
    'memory_size': 0x34, 'constants_offset': 0x38, 'cpu_code': 0x3c, 'reloc_count': 0x40, 'reloc_offset': 0x44,
    'fixup_count': 0x48, 'fixup_offset': 0x4c, 'stack_size': 0x50, 'total_length': 0x54, 'format_version': 0x58,
    'datafiles_length': 0x5c, 'sources_offset': 0x60, 'sources_length': 0x64, 'packed_offset': 0x68,
    'packed_length': 0x6c, 'exports_offset': 0x70, 'exports_length': 0x74, 'module_count': 0x78,
    'first_module_offset': 0x7c, 'imports_offset': 0x80, 'imports_length': 0x84,
}
BYTE_FIELDS = {'pointer_width': 0x88, 'entry_kind': 0x89, 'run_mode': 0x8a, 'body_compressed': 0x8c}
INNER_ID_BASE = 0x3FF00000


def header_offset(image):
    for at in (0x1bc00, 0x1be00, 0x18400, 0):
        if image[at:at + len(MAGIC)] == MAGIC:
            return at
    return -1


def get(image, at):
    return struct.unpack_from('<i', image, at)[0]


def put(image, at, v):
    struct.pack_into('<i', image, at, ((v + 2**31) % 2**32) - 2**31)


class Image:
    """The executable split into stub + header, body (unpacked) and trailer."""

    def __init__(self, data):
        self.h = header_offset(data)
        if self.h < 0:
            raise ValueError('no image header')
        self.head = bytearray(data[:self.h + HEADER])
        stored_length = get(data, self.h + 0x24)
        stored = data[self.h + HEADER:self.h + HEADER + stored_length]
        self.trailer = data[self.h + HEADER + stored_length:]
        self.compressed = data[self.h + 0x8c] == 1
        self.body = bytearray(gzip.decompress(stored) if self.compressed else stored)

    def field(self, name):
        return get(self.head, self.h + INT_FIELDS[name])

    def set_field(self, name, v):
        put(self.head, self.h + INT_FIELDS[name], v)

    def bytes(self):
        stored = gzip.compress(bytes(self.body)) if self.compressed else bytes(self.body)
        head = bytearray(self.head)
        put(head, self.h + 0x24, len(stored))
        put(head, self.h + 0x54, len(head) + len(stored) + len(self.trailer))
        return bytes(head) + stored + self.trailer


def hostile(rng, old, limit):
    return rng.choice([0, 1, -1, 2, 3, 7, old + 1, old - 1, old + 4, old - 4, old * 2, old + 0x1000, limit,
                       limit + 1, limit - 1, 0x7fffffff, -0x80000000, 0x40000000, rng.randrange(-2**31, 2**31)])


def damage_field(img, rng):
    name = rng.choice(sorted(INT_FIELDS))
    if name in ('total_length', 'body_length'):
        # Fields the repacking sets: damaged in the final bytes instead.
        return name, None
    old = img.field(name)
    new = hostile(rng, old, len(img.body))
    if name == 'exit_offset':
        # An offset inside the code names a routine start or not: the format keeps no
        # table of starts to tell, so only offsets outside the code piece are damage.
        code_length = get(img.body, 4)
        new = rng.choice([-1, -0x80000000, code_length, code_length + 1, 0x7fffffff, img.field('memory_size')])
    if new == old:
        new = old + 1
    img.set_field(name, new)
    return 'field:' + name, img.bytes()


def damage_length(img, rng, data):
    name = rng.choice(['total_length', 'body_length'])
    out = bytearray(data)
    old = get(out, img.h + INT_FIELDS[name])
    new = hostile(rng, old, len(data))
    put(out, img.h + INT_FIELDS[name], new if new != old else old + 1)
    return 'field:' + name, bytes(out)


def damage_byte_field(img, rng):
    name = rng.choice(sorted(BYTE_FIELDS))
    at = img.h + BYTE_FIELDS[name]
    old = img.head[at]
    choices = [v for v in (0, 1, 2, 3, 4, 5, 8, 16, 32, 63, 65, 128, 255) if v != old]
    if name == 'body_compressed':
        # Claimed compression of a plain body, or the reverse: the bytes stay as they are.
        img.head[at] = 1 - old if old in (0, 1) else 0
        body = gzip.compress(bytes(img.body)) if img.compressed else bytes(img.body)
        img.compressed = False
        img.body = bytearray(body)
        out = img.bytes()
        return 'field:' + name, out
    img.head[at] = rng.choice(choices)
    return 'field:' + name, img.bytes()


def damage_reloc(img, rng):
    n, off = img.field('reloc_count'), img.field('reloc_offset')
    if n <= 0 or off < 0 or off + 4 * n > len(img.body):
        return None
    i = rng.randrange(n)
    memory = img.field('memory_size')
    put(img.body, off + 4 * i, rng.choice([memory, memory - 1, memory + 8, 0x7ffffff0, -8, 0x80000000 | 0x7fffffff,
                                          0x80000000 | (memory // 4 + 2)]))
    return 'reloc', img.bytes()


def damage_fixup(img, rng):
    n, off = img.field('fixup_count'), img.field('fixup_offset')
    if n <= 0 or off < 0 or off + 4 * n > len(img.body):
        return None
    i = rng.randrange(n)
    entry = get(img.body, off + 4 * i) & 0x7fffffff
    code = img.field('code_offset')
    code_length = get(img.body, 4)
    if rng.random() < 0.5:
        # The entry itself: outside the code piece, or (64-bit only, where no field is absolute)
        # marked absolute; in a 32-bit image both forms are sound, so the mark is no damage there.
        values = [code_length, code_length - 2, -4, 0x7ffffff0]
        if img.head[img.h + BYTE_FIELDS['pointer_width']] == 64:
            values.append(0x80000000 | entry)
        put(img.body, off + 4 * i, rng.choice(values))
        return 'fixup-entry', img.bytes()
    # The field it names: an inner-function number outside the table, or an import outside the blob.
    field = code + entry
    if field < 0 or field + 4 > len(img.body):
        return None
    put(img.body, field, rng.choice([INNER_ID_BASE + 0x7ffff, INNER_ID_BASE - 1, 0x3FF000, INNER_ID_BASE + 60000,
                                     0, -1, 0x80000000 | 0x7ffffff0, 0x80000000 | (img.field('imports_length') + 1)]))
    return 'fixup-field', img.bytes()


def damage_pieces(img, rng):
    count = img.field('piece_count')
    if count <= 0 or 8 * count > len(img.body):
        return None
    i = rng.randrange(count)
    at = 8 * i + rng.choice([0, 4])
    old = get(img.body, at)
    put(img.body, at, hostile(rng, old, img.field('memory_size')))
    return 'piece', img.bytes()


def damage_constants(img, rng):
    off = img.field('constants_offset')
    if off < 0 or off + 4 > len(img.body):
        return None
    put(img.body, off, rng.choice([8, 0x7fffffff, -1, len(img.body)]))
    if off + 8 <= len(img.body):
        put(img.body, off + 4, rng.choice([0, -4, img.field('memory_size')]))
    return 'constants', img.bytes()


def damage_truncate(img, rng, data):
    at = rng.randrange(img.h + 8, len(data))
    return 'truncate', data[:at]


def image_damage(data, rng):
    img = Image(data)
    kinds = ['field', 'field', 'field', 'length', 'byte', 'reloc', 'fixup', 'fixup', 'pieces', 'constants',
             'truncate']
    for _ in range(20):
        kind = rng.choice(kinds)
        img = Image(data)
        if kind == 'field':
            kind, out = damage_field(img, rng)
            if out is None:
                kind, out = damage_length(img, rng, data)
            return kind, out
        if kind == 'length':
            return damage_length(img, rng, data)
        if kind == 'byte':
            return damage_byte_field(img, rng)
        if kind == 'truncate':
            return damage_truncate(img, rng, data)
        fn = {'reloc': damage_reloc, 'fixup': damage_fixup, 'pieces': damage_pieces,
              'constants': damage_constants}[kind]
        got = fn(img, rng)
        if got:
            return got
    return damage_truncate(Image(data), rng, data)
