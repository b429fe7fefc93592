// Stored and program forms of field values. Amounts are rounded to four
// decimals half away from zero; 'F' keeps value x 10000 as a 32-bit
// integer, scaled in two steps of 100 so that each step is rounded.
#include "runtime/data/field_values.h"

#include <cstring>

#include "runtime/data/record_file.h"
#include "runtime/forms/values.h"

namespace {

double round4(double x) {
  round_value(&x, 4, 'N');
  return x;
}

// Truncation toward zero, held to the 32-bit range.
int32_t to_int32(double x) {
  if (!(x > -2147483648.0)) return x != x ? 0 : INT32_MIN;
  if (x >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(x);
}

}  // namespace

size_t program_size(char type, int length) {
  switch (type) {
    case 'D':
    case 'F':
      return sizeof(double);
    case 'I':
      return sizeof(int16_t);
    case 'J':
    case 'L':
      return sizeof(int32_t);
    case 'T':
      return static_cast<size_t>(length) + 1;
    default:
      return static_cast<size_t>(length);
  }
}

void stored_to_program(char type, int length, const uint8_t* stored, void* program) {
  switch (type) {
    case 'F': {
      double x = round4(load_be32(stored) * 0.01);
      x = round4(x * 0.01);
      std::memcpy(program, &x, sizeof x);
      break;
    }
    case 'I': {
      int16_t v = load_be16(stored);
      std::memcpy(program, &v, sizeof v);
      break;
    }
    case 'J':
    case 'L': {
      int32_t v = load_be32(stored);
      std::memcpy(program, &v, sizeof v);
      break;
    }
    case 'T':
      std::memcpy(program, stored, static_cast<size_t>(length));
      static_cast<char*>(program)[length] = '\0';
      break;
    default:  // 'D' in machine order, and raw bytes
      std::memcpy(program, stored, static_cast<size_t>(length));
      break;
  }
}

void program_to_stored(char type, int length, const void* program, uint8_t* stored) {
  switch (type) {
    case 'D': {
      double x;
      std::memcpy(&x, program, sizeof x);
      x = round4(x);
      std::memcpy(stored, &x, sizeof x);
      break;
    }
    case 'F': {
      double x;
      std::memcpy(&x, program, sizeof x);
      x = round4(round4(round4(x) * 100) * 100);
      store_be32(stored, to_int32(x));
      break;
    }
    case 'I': {
      int16_t v;
      std::memcpy(&v, program, sizeof v);
      store_be16(stored, v);
      break;
    }
    case 'J':
    case 'L': {
      int32_t v;
      std::memcpy(&v, program, sizeof v);
      store_be32(stored, v);
      break;
    }
    case 'T': {
      const char* text = static_cast<const char*>(program);
      int i = 0;
      for (; i < length && text[i] != '\0'; ++i) stored[i] = static_cast<uint8_t>(text[i]);
      for (; i < length; ++i) stored[i] = ' ';
      break;
    }
    default:
      std::memcpy(stored, program, static_cast<size_t>(length));
      break;
  }
}
