// bf-appl: the brackenfly artists' membership application form.
#include <cstdio>

int main() {
  std::puts("bf-appl: not built yet");
  return 0;
}
