// Includes a header of a library its target does not link (see
// CMakeLists.txt): building it must fail with the header not found.
#include PROBED_HEADER

int main() { return 0; }
