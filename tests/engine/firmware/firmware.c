/* A program with code, constants, initialised and zeroed data: what a
   firmware build holds, for the linker script beside it. */
const unsigned char table[300] = {1, 2, 3, 4, 5, 250, 251, 252};
unsigned int counter = 0x12345678u;
unsigned char buffer[61] = {5, 6, 7};
unsigned int zeroed[32];
void _start(void) {
    for (;;) {
        counter += table[counter & 7] + buffer[counter & 3] + zeroed[counter & 31];
    }
}
