// VARON.EXE, the product menu, executable 00 of the product-level
// application "PLUS". It is reached by the main-menu request "VARON.OVR"
// and started alone by its own request; both name the product menu. Every
// other request belongs to another application and is handed to that
// application's executable 00 through the chain launcher.
#include "programs/varon/product_menu.h"
#include "runtime/core/dispatcher.h"

const char own_request_name[] = "PLUS0002.OVR";

const ProgramEntry program_table[] = {
    {"VARON.OVR", product_menu_entry, "00"},
    {"PLUS00", product_menu_entry, "00"},
    {nullptr, nullptr, nullptr},
};
