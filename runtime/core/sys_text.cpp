// Upper-case conversion: the letters "a" to "z" only, every other byte
// unchanged; for file names only the file's own name, after the last "/".
#include "runtime/core/sys.h"
#include "runtime/core/sys_internal.h"

int upper_char(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

void upper_case(char* text) {
  for (; *text; ++text) *text = static_cast<char>(upper_char(static_cast<unsigned char>(*text)));
}

void upper_case_file_name(char* path) {
  char* name = path;
  for (char* p = path; *p; ++p)
    if (*p == '/') name = p + 1;
  upper_case(name);
}
