// The COM pointer holds one reference: released once when it goes, when it is filled anew or
// reset, and handed over by a move.
#include "winui/com_pointer.h"

#include <unknwn.h>

#include <gtest/gtest.h>

#include <utility>

namespace lumen {
namespace {

// An object that counts its references and is never freed, so that the test can look at it.
class CountedObject : public IUnknown {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  ULONG STDMETHODCALLTYPE Release() override { return --references; }

  ULONG references = 0;
};

// A call that gives a new reference through an out parameter, as CoCreateInstance does.
void GiveReference(CountedObject& object, IUnknown** out) {
  object.AddRef();
  *out = &object;
}

TEST(ComPointerTest, HoldsOneReferenceAndReleasesItOnce) {
  CountedObject first;
  CountedObject second;
  {
    ComPointer<IUnknown> pointer;
    EXPECT_FALSE(pointer);
    GiveReference(first, pointer.Out());
    ASSERT_TRUE(pointer);
    EXPECT_EQ(pointer.Get(), &first);
    EXPECT_EQ(first.references, 1u);
    // Filled anew, it lets go of the first object.
    GiveReference(second, pointer.Out());
    EXPECT_EQ(first.references, 0u);
    EXPECT_EQ(second.references, 1u);

    ComPointer<IUnknown> moved = std::move(pointer);
    EXPECT_FALSE(pointer);
    EXPECT_EQ(second.references, 1u);
    ComPointer<IUnknown> target;
    GiveReference(first, target.Out());
    target = std::move(moved);
    EXPECT_EQ(first.references, 0u);
    EXPECT_EQ(second.references, 1u);
    target.Reset();
    EXPECT_EQ(second.references, 0u);
    GiveReference(second, target.Out());
  }
  EXPECT_EQ(second.references, 0u);
}

}  // namespace
}  // namespace lumen
