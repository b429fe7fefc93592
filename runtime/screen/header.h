// The frame of every program screen: row 0 the header (product or company
// name, application, program number, version, work date) with the program
// title, row 1 a rule with the company, row 21 a rule with "F1=Help"; rows
// 2..20 belong to the program's sections, 22 to prompts and menus, 23 to
// messages.
#pragma once

// draw_header(0): reset the screen and draw the frame; -1: reset only; -2:
// draw the frame over the current screen, its pop-ups kept; n >= 1: blank
// section n's area of the loaded screen format (blank_section_area,
// section_area.h). Returns 0.
int draw_header(int a);
