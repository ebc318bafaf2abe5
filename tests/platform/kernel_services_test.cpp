// Kernel services whose answers Windows gives too; the ones that need a
// process of their own or this layer's test hooks are in kernel_test.cpp.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform.h"
#include "system_libraries.h"

namespace {

TEST(CommandLine, SameTextEveryCall) {
  LPSTR first = GetCommandLineA();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetCommandLineA(), first);
  EXPECT_GT(std::strlen(first), 0u);
}

TEST(GlobalMemory, FixedBlocks) {
  auto* zeroed = static_cast<unsigned char*>(GlobalAlloc(GPTR, 64));
  ASSERT_NE(zeroed, nullptr);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(zeroed[i], 0);
  EXPECT_EQ(GlobalFree(zeroed), nullptr);
  HGLOBAL empty = GlobalAlloc(GMEM_FIXED, 0);
  EXPECT_NE(empty, nullptr);
  GlobalFree(empty);
  EXPECT_EQ(GlobalFree(nullptr), nullptr);
}

TEST(GlobalMemory, MoveableBlocksAreRefused) {
  if (!platform_test::CheckedOnlyHere("moveable blocks", "Windows has them; this layer gives fixed blocks only"))
    return;
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 16), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

void CodeOfThisProgram() {}

TEST(ModuleHandle, TheExecutableAndNamedModules) {
  HMODULE self = GetModuleHandleA(nullptr);
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(GetModuleHandleA(nullptr), self);
  // The image starts before its code.
  EXPECT_LT(reinterpret_cast<uintptr_t>(self), reinterpret_cast<uintptr_t>(&CodeOfThisProgram));
  EXPECT_EQ(GetModuleHandleA("libnot-loaded-anywhere.so"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

}  // namespace
