// A host outside the tree: it must compile against the installed headers alone and link
// against the installed library.
#include <kivApi/kivApi.h>

#include <cstdio>

int main() {
  KivInitialize();
  std::printf("kivApi %s\n", KivGetLibraryVersion());
  KivUninitialize();
  return 0;
}
