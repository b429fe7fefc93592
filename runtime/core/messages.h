// Messages and help: numbered message texts from the message file shown on
// the message line or in a window, and keyed help topics in a paged window.
#pragma once

// Shows message `number` for call site `site` with the caller's text for its
// "%s"; returns the number. Shows nothing while a message is already shown.
int show_message(int site, int number, const char* text);
