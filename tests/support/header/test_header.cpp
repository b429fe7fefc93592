// The owner of the test framework's precompiled header (tests/CMakeLists.txt),
// which every test reuses; it compiles nothing of its own.
