/* A process for the probe tests to find: a Windows program that waits until
   it is ended, a minute at most. */
#include <windows.h>

int main(void) {
  Sleep(60000);
  return 0;
}
