// A name written as "surname, given names" printed with the given names
// first: the text after the first comma up to its last non-blank, one
// blank, the text before the comma, padded with blanks to the length the
// text had. A blank that follows the comma stays at the start of the new
// text. A name without a comma, with a blank (or nothing) before the comma,
// or of fewer than 3 or more than 80 characters is left as it is.
#include <cstring>

#include "programs/ar05/statements.h"

namespace {

constexpr int SHORTEST = 3;
constexpr int LONGEST = 80;

}  // namespace

void turn_name(char* text, int length) {
  if (length < SHORTEST || length > LONGEST) return;
  const char* comma = static_cast<const char*>(std::memchr(text, ',', static_cast<size_t>(length)));
  if (!comma || comma == text || comma[-1] == ' ') return;
  int surname = static_cast<int>(comma - text);
  int last = length - 1;
  while (last > surname && text[last] == ' ') --last;
  char turned[LONGEST + 1];
  int given = last - surname;  // the characters after the comma
  std::memcpy(turned, comma + 1, static_cast<size_t>(given));
  turned[given] = ' ';
  std::memcpy(turned + given + 1, text, static_cast<size_t>(surname));
  int used = given + 1 + surname;
  std::memset(turned + used, ' ', static_cast<size_t>(length - used));
  std::memcpy(text, turned, static_cast<size_t>(length));
}
