// The entry function of the product menu, the one program of VARON.EXE.
#pragma once

int product_menu_entry();
