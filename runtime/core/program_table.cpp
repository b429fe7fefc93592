// The module's program table: every program id with the executable that
// holds it. Both executables carry all rows; an entry is filled only where
// the executable links the program. Entry functions are weak references, so
// an executable that does not define one sees a null entry.
#include "runtime/core/dispatcher.h"
#include "runtime/core/programs.h"

#define PROGRAM(id, exe) {#id, id##_entry, exe}

const ProgramEntry program_table[] = {
    PROGRAM(VNAR00, "00"), PROGRAM(VNAR01, "00"), PROGRAM(VNAR02, "00"),
    PROGRAM(VNAR03, "00"), PROGRAM(VNAR04, "00"), PROGRAM(VNAR05, "00"),
    PROGRAM(VNAR06, "00"),
    PROGRAM(VNAR07, "01"), PROGRAM(VNAR08, "01"), PROGRAM(VNAR09, "01"),
    PROGRAM(VNAR10, "01"), PROGRAM(VNAR11, "01"), PROGRAM(VNAR12, "01"),
    PROGRAM(VNAR13, "01"), PROGRAM(VNAR14, "01"), PROGRAM(VNAR15, "01"),
    PROGRAM(VNAR16, "01"),
    PROGRAM(VNAR17, "02"), PROGRAM(VNAR18, "02"), PROGRAM(VNAR19, "02"),
    PROGRAM(VNAR20, "03"), PROGRAM(VNAR21, "03"), PROGRAM(VNAR22, "03"),
    PROGRAM(VNAR23, "03"),
    PROGRAM(VNAR24, "04"), PROGRAM(VNAR25, "04"), PROGRAM(VNAR26, "04"),
    PROGRAM(VNAR27, "04"), PROGRAM(VNAR28, "04"), PROGRAM(VNAR29, "04"),
    PROGRAM(VNAR30, "05"), PROGRAM(VNAR31, "05"), PROGRAM(VNAR32, "05"),
    PROGRAM(VNAR33, "05"),
    PROGRAM(VNAR34, "06"), PROGRAM(VNAR50, "06"), PROGRAM(VNAR51, "06"),
    PROGRAM(VNAR52, "07"), PROGRAM(VNAR53, "06"), PROGRAM(VNAR54, "07"),
    PROGRAM(VNAR55, "07"), PROGRAM(VNAR56, "07"), PROGRAM(SORT00, "07"),
    {nullptr, nullptr, nullptr},
};
