@ Two sections in one segment, the second 16-aligned: the linker pads
@ between them, and the padding is no data of the image.
    .section .text
    .global _start
_start:
    .byte 1, 2, 3
    .section .rodata
    .balign 16
    .word 0x11223344, 0x55667788
