#include "platform/afx/ole_variant.h"

#include <gtest/gtest.h>

namespace {

TEST(OleVariant, TextRoundTrip) {
  COleVariant v = COleVariant::FromText("zażółć");
  EXPECT_EQ(v.vt, VT_BSTR);
  EXPECT_EQ(v.TextView(), "zażółć");
}

}  // namespace
