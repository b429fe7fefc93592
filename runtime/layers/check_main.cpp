// The main of the layer link checks: each links one layer whole with only
// the layers below it (CMakeLists.txt), so that its link fails when the
// layer calls a higher one. Nothing runs.
int main() { return 0; }
