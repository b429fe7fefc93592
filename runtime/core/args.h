// Tagged argument lists.
//
// The formatter and the service layer take a variable list of arguments
// whose types are fixed by the format text or the operation number. In C++
// the callers' arguments are packed as tagged values by a variadic template,
// and the callee takes them in order with next_*(). A value of the wrong kind,
// or a list that runs out, yields zero or a null pointer: a stored format
// text that does not match its arguments can never read past them.
#pragma once

#include <cstdint>
#include <type_traits>

// ARG_TEXT is a read-only text, ARG_CHARS a writable one (also a buffer).
enum ArgKind : uint8_t { ARG_NONE, ARG_INT, ARG_DOUBLE, ARG_TEXT, ARG_CHARS, ARG_POINTER };

struct Arg {
  ArgKind kind;
  union {
    long long i;
    double d;
    const char* text;
    void* pointer;
  };
};

template <typename T>
constexpr Arg make_arg(T value) {
  Arg a{};
  if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    a.kind = ARG_INT;
    a.i = static_cast<long long>(value);
  } else if constexpr (std::is_floating_point_v<T>) {
    a.kind = ARG_DOUBLE;
    a.d = static_cast<double>(value);
  } else if constexpr (std::is_same_v<T, const char*>) {
    a.kind = ARG_TEXT;
    a.text = value;
  } else if constexpr (std::is_same_v<T, char*>) {
    a.kind = ARG_CHARS;
    a.text = value;
  } else if constexpr (std::is_pointer_v<T>) {
    a.kind = ARG_POINTER;
    a.pointer = const_cast<void*>(static_cast<const void*>(value));
  } else if constexpr (std::is_null_pointer_v<T>) {
    a.kind = ARG_POINTER;
    a.pointer = nullptr;
  } else {
    static_assert(sizeof(T) == 0, "unsupported argument type");
  }
  return a;
}

// A cursor over a packed list.
struct ArgList {
  const Arg* args;
  int count;
  int next;

  bool has_next() const { return next < count; }
  ArgKind next_kind() const { return next < count ? args[next].kind : ARG_NONE; }

  long long next_int() {
    if (next >= count) return 0;
    const Arg& a = args[next++];
    return a.kind == ARG_INT ? a.i : 0;
  }
  double next_double() {
    if (next >= count) return 0.0;
    const Arg& a = args[next++];
    return a.kind == ARG_DOUBLE ? a.d : 0.0;
  }
  const char* next_text() {
    if (next >= count) return nullptr;
    const Arg& a = args[next++];
    return a.kind == ARG_TEXT || a.kind == ARG_CHARS ? a.text : nullptr;
  }
  // A writable buffer: a pointer or a writable text, never a read-only text.
  void* next_pointer() {
    if (next >= count) return nullptr;
    const Arg& a = args[next++];
    if (a.kind == ARG_POINTER) return a.pointer;
    if (a.kind == ARG_CHARS) return const_cast<char*>(a.text);
    return nullptr;
  }
};

// Packs the arguments and calls fn(ArgList&, extra...).
#define AR_PACK_ARGS(list, args)                                   \
  const Arg list##_store[sizeof...(args) + 1] = {make_arg(args)..., Arg{}}; \
  ArgList list{list##_store, static_cast<int>(sizeof...(args)), 0}
