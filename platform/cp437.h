// Code page 437, the character set of the PC text screen and of the
// installation's frame characters, to and from a Unicode terminal.
#pragma once

// The Unicode code point of byte c.
unsigned cp437_unicode(unsigned char c);

// Writes the UTF-8 form of byte c into out (room for 3 bytes); returns the
// number of bytes. Bytes below 80h stand for themselves.
int cp437_to_utf8(unsigned char c, char* out);

// The byte 80h..FFh of a Unicode character, or 0 when code page 437 has no
// such character.
int cp437_from_unicode(unsigned code);
