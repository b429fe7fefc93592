// Definitions of the executable-wide state declared in context.h.
#include "runtime/core/context.h"

const char MAIN_MENU_REQUEST[] = "VARON.OVR";
const char PRODUCT_CODE[] = "VARON";

char request_buffer[REQUEST_SIZE];

// Sizes include the ending zero: "PLUS" fills these five bytes and "02.00" the six of
// version_text, leaving no room for longer texts.
char application_code[5];
char company_code[3];
char version_text[6];
char program_title[16];
uint8_t program_number;
char release_text[3];
int full_screen_mode;

uint8_t station_record[STATION_RECORD_SIZE];
uint8_t company_record[COMPANY_RECORD_SIZE];

char scratch_text[SCRATCH_TEXT_SIZE];
