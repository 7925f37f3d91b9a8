// Prints the version of the kivApi library it is linked against.
#include <kivApi/kivApi.h>

#include <cstdio>

int main() {
  std::printf("kivApi %s\n", KivGetLibraryVersion());
  return 0;
}
