# Programs that wait for the second half of the 32-bit generator.

