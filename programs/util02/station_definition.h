// The entry functions of the utility executable's programs.
#pragma once

// Program 2, the station definition.
int station_definition_entry();

// Program 0: the utility application's menu is the product menu.
int utility_menu_entry();
