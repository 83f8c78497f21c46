// A small program that uses the installed library.
#include <brennic/brennic.h>

#include <cstdio>

int main() {
  std::printf("brennic example\n");
  return 0;
}
