// The main of Quorlin.exe's window tests: OLE runs on the thread as in Quorlin.exe, so that the
// lists register their drop targets; the tests run with a home folder of their own.
#include <windows.h>

#include <gtest/gtest.h>
#include <ole2.h>

#include "support/temporary_home.h"

int main(int argc, char** argv) {
  const lumen_test::TemporaryHome home;
  const HRESULT ole = OleInitialize(nullptr);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  if (SUCCEEDED(ole))
    OleUninitialize();
  return result;
}
