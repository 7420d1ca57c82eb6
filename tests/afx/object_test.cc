/*
 * Checks the run-time class records behind IsKindOf and the pointer-based exceptions built on
 * them. The macros give a class a record that links to its base's record, and IsKindOf follows
 * those links upwards.
 */
#include "platform/afx/exception.h"
#include "platform/afx/object.h"

#include <gtest/gtest.h>

namespace {

// DECLARE_DYNAMIC needs a matching IMPLEMENT_DYNAMIC that names the direct base, because that name
// forms the link IsKindOf follows.
class Base : public CObject {
  DECLARE_DYNAMIC(Base)
};
IMPLEMENT_DYNAMIC(Base, CObject)

class Derived : public Base {
  DECLARE_DYNAMIC(Derived)
};
IMPLEMENT_DYNAMIC(Derived, Base)

// Declares no record of its own: answers as Derived.
class Undeclared : public Derived {};

TEST(ObjectTest, KindOfFollowsTheDeclaredChain) {
  Derived d;
  EXPECT_TRUE(d.IsKindOf(RUNTIME_CLASS(Derived)));
  EXPECT_TRUE(d.IsKindOf(RUNTIME_CLASS(Base)));
  EXPECT_TRUE(d.IsKindOf(RUNTIME_CLASS(CObject)));
  Base b;
  EXPECT_FALSE(b.IsKindOf(RUNTIME_CLASS(Derived)));
  Undeclared u;
  EXPECT_STREQ(u.GetRuntimeClass()->m_lpszClassName, "Derived");
  // The DYNAMIC macros supply type information but no way to construct an object, so CreateObject
  // gives null.
  EXPECT_EQ(RUNTIME_CLASS(Derived)->CreateObject(), nullptr);
}

TEST(ObjectTest, ExceptionsAreThrownByPointerAndDeleted) {
  try {
    AfxThrowMemoryException();
  } catch (CException* e) {
    EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CMemoryException)));
    EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CException)));
    EXPECT_FALSE(e->ErrorText().IsEmpty());
    // A handler that catches by pointer does not free the object; the one that ends the handling
    // must call Delete.
    e->Delete();
  }
}

}  // namespace
