// Velmora's file-system helper keeps the promises that both programs' helpers share.
#include "markup/file_system.h"

#include <gtest/gtest.h>

#include "support/file_system_contract.h"
#include "support/velmora/file_system_of.h"

namespace lumen_test {

INSTANTIATE_TYPED_TEST_SUITE_P(VelmoraFileSystem, FileSystemContract,
                               FileSystemOf<velmora::FileStep>);

}  // namespace lumen_test
