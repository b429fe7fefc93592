// UTIL0002.EXE, executable 00 of the utility application: program 2 defines
// stations (requested as UTIL0202.OVR by every program that finds its
// station not set up), program 0 stands for the application's menu. Every
// other request is handed on through the chain launcher.
#include "programs/util02/station_definition.h"
#include "runtime/core/dispatcher.h"

const char own_request_name[] = "UTIL0002.OVR";

const ProgramEntry program_table[] = {
    {"UTIL00", utility_menu_entry, "00"},
    {"UTIL02", station_definition_entry, "00"},
    {nullptr, nullptr, nullptr},
};

int utility_menu_entry() { go_to_main_menu(); }
