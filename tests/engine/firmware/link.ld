/* A device with flash at 08000000 and RAM at 20000000. The initialised data
   run in RAM and are loaded in flash after the constants; the constants start
   at a fixed address, so that a gap lies between them and the code. Each
   output section has a segment of its own, so that no gap lies inside one. */
MEMORY {
  FLASH (rx) : ORIGIN = 0x08000000, LENGTH = 64K
  RAM (rwx) : ORIGIN = 0x20000000, LENGTH = 16K
}
PHDRS {
  code PT_LOAD;
  constants PT_LOAD;
  initialised PT_LOAD;
  zeroed PT_LOAD;
}
ENTRY(_start)
SECTIONS {
  .text : { *(.text*) } > FLASH :code
  .rodata 0x08001000 : { *(.rodata*) } > FLASH :constants
  .data : { *(.data*) } > RAM AT > FLASH :initialised
  .bss : { *(.bss*) *(COMMON) } > RAM :zeroed
  /DISCARD/ : { *(.note*) *(.eh_frame*) *(.comment) *(.ARM.attributes) *(.ARM.exidx*) }
}
