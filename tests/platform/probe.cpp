// A program that reports what the kernel services give it, for tests that
// need a process of their own: the command line, the start-up information,
// whether TlsAlloc succeeds. Output stays in the stdio buffer until
// ExitProcess, which must flush it; the exit code is 255 when TlsAlloc
// fails, else 42.
#include <cstdio>

#include "platform.h"

int main() {
  std::printf("%s\n", GetCommandLineA());
  STARTUPINFOA info{};
  GetStartupInfoA(&info);
  std::printf("flags=%u show=%u\n", info.dwFlags, info.wShowWindow);
  DWORD index = TlsAlloc();
  std::printf("tls=%s", index == TLS_OUT_OF_INDEXES ? "failed" : "ok");
  ExitProcess(index == TLS_OUT_OF_INDEXES ? 255 : 42);
}
