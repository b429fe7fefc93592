// The screen as the core's console.
#include "runtime/core/console.h"
#include "runtime/screen/screen.h"

static const ConsoleRoutines screen_console = {
    put_char, flush_output, get_key, show_message_line, close_screen, forget_windows,
};

void install_screen_console() { console = screen_console; }
