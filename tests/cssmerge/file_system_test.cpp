// Quorlin's file-system helper keeps the promises that both programs' helpers share, and reads
// into a byte buffer as it reads into a string.
#include "cssmerge/file_system.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/file_bytes.h"
#include "support/file_system_contract.h"
#include "support/quorlin/file_system_of.h"
#include "support/temp_folder.h"

namespace lumen_test {

INSTANTIATE_TYPED_TEST_SUITE_P(QuorlinFileSystem, FileSystemContract,
                               FileSystemOf<quorlin::FileStep>);

}  // namespace lumen_test

namespace quorlin {
namespace {

using lumen_test::FailStep;
using lumen_test::TempFolder;
using lumen_test::WriteBytes;
using ScopedFaultHook = lumen_test::ScopedFaultHook<FileStep>;

TEST(ReadWholeFileIntoABuffer, FailingAfterOpeningIsAReadFailure) {
  TempFolder folder;
  WriteBytes(folder / "f", std::string(300000, 'x'));
  for (const int nth : {1, 2}) {
    SCOPED_TRACE("read " + std::to_string(nth) + " fails");
    const ScopedFaultHook hook(FailStep(FileStep::Read, nth));
    ByteBuffer content(4);
    std::memcpy(content.data(), "kept", 4);
    content.SetSize(4);
    EXPECT_EQ(ReadWholeFile(folder / "f", content), ReadOutcome::ReadFailed);
    EXPECT_EQ(content.View(), "kept");
  }
}

}  // namespace
}  // namespace quorlin
