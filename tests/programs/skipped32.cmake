# The programs that the 32-bit build skips, each group with its reason, noted
# where a later change must meet them. The list empties as they are met.
