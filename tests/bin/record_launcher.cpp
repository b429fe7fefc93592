// Stands in for a started program (the chain launcher or a target): writes
// its arguments, one per line, to the file named by LAUNCH_RECORD and ends
// with status 0.
#include <fstream>
#include <cstdlib>

int main(int argc, char** argv) {
  const char* record = std::getenv("LAUNCH_RECORD");
  if (record == nullptr) return 3;
  std::ofstream out(record, std::ios::app);
  for (int i = 0; i < argc; ++i) out << argv[i] << '\n';
  return out ? 0 : 4;
}
