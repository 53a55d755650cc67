// Replaces operator new for a test process (LD_PRELOAD): once armed from R,
// the next allocation throws, so that a test can see what an entry point
// does when memory runs out under it or something else is thrown.
#include <cstdlib>
#include <new>
#include <stdexcept>

namespace {
int armed = 0;  // 0 off, 1 std::bad_alloc, 2 std::runtime_error
}

// .C("failing_new_arm", mode): mode as above; the next new throws once.
extern "C" void failing_new_arm(int* mode) { armed = *mode; }

void* operator new(std::size_t size) {
  if (armed != 0) {
    const int mode = armed;
    armed = 0;
    if (mode == 1) throw std::bad_alloc();
    throw std::runtime_error("thrown by the test");
  }
  void* p = std::malloc(size != 0 ? size : 1);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
