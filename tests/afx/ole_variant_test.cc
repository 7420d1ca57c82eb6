/*
 * Exercises counted strings, safe arrays and the variants that hold them, from the raw C functions
 * up to COleVariant. In each layer the vt tag decides which value member is meaningful, so the
 * tests look at the tag first and then at the member or a view of it. Ownership is the common
 * thread: a copy gets its own string or array, a move hands the pointer over, and replacing a
 * value has to release the old one. A missed release changes no expected value here, so it shows
 * up only when the tests run under a leak checker.
 */
#include "platform/afx/ole_variant.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "platform/afx/cstring.h"

namespace {

using namespace std::string_view_literals;

// The length lives in the four bytes before the pointer and counts bytes without the terminator.
// "ab\0cd" therefore stores 5, and the zero in the middle does not end the text, while b[5] is the
// extra terminator that C string functions rely on.
TEST(Bstr, LengthPrefixTerminatorAndEmbeddedZeros) {
  BSTR b = SysAllocStringByteLen("ab\0cd", 5);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(SysStringByteLen(b), 5u);
  EXPECT_EQ(std::string_view(b, 5), "ab\0cd"sv);
  EXPECT_EQ(b[5], '\0');
  std::uint32_t prefix = 0;
  std::memcpy(&prefix, b - 4, 4);
  EXPECT_EQ(prefix, 5u);
  SysFreeString(b);

  // With no source the bytes are zeroed. The view is one byte longer than the three requested so
  // that it takes in the terminator as well.
  BSTR zeros = SysAllocStringByteLen(nullptr, 3);
  ASSERT_NE(zeros, nullptr);
  EXPECT_EQ(std::string_view(zeros, 4), "\0\0\0\0"sv);
  SysFreeString(zeros);

  // The length is in bytes, not letters: in UTF-8 the four letters of this word take 2 + 2 + 2 + 1
  // = 7 bytes.
  BSTR text = SysAllocString("żółw");
  EXPECT_EQ(SysStringByteLen(text), std::strlen("żółw"));
  EXPECT_STREQ(text, "żółw");
  SysFreeString(text);

  // Null stands for "no string" throughout: it yields null, measures 0 and may be freed, so
  // callers need no check of their own.
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringByteLen(nullptr), 0u);
  SysFreeString(nullptr);
}

TEST(SafeArray, CreateCopyDestroy) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_UI1, 0, 4);
  ASSERT_NE(psa, nullptr);
  EXPECT_EQ(psa->cDims, 1);
  EXPECT_EQ(psa->cbElements, 1u);
  EXPECT_EQ(psa->rgsabound[0].cElements, 4u);
  EXPECT_EQ(psa->rgsabound[0].lLbound, 0);
  // New elements start as zero, so a caller that fills only part of the vector does not expose old
  // memory.
  EXPECT_EQ(std::memcmp(psa->pvData, "\0\0\0\0", 4), 0);
  std::memcpy(psa->pvData, "wxyz", 4);
  SAFEARRAY* copy = nullptr;
  EXPECT_EQ(SafeArrayCopy(psa, &copy), S_OK);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->pvData, psa->pvData);
  // The original goes first, so the comparison below reads memory that only the copy keeps alive.
  // A copy sharing pvData would fail here.
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
  EXPECT_EQ(std::memcmp(copy->pvData, "wxyz", 4), 0);
  EXPECT_EQ(SafeArrayDestroy(copy), S_OK);
  EXPECT_EQ(SafeArrayDestroy(nullptr), S_OK);

  // The lower bound is 1 here, which must not affect the element size: VT_R8 takes 8 bytes per
  // element.
  SAFEARRAY* doubles = SafeArrayCreateVector(VT_R8, 1, 3);
  ASSERT_NE(doubles, nullptr);
  EXPECT_EQ(doubles->cbElements, 8u);
  SafeArrayDestroy(doubles);
  // SafeArrayDestroy would have to free each string in such an array; refusing the type at
  // creation keeps elements plain bytes that can be copied and dropped as a block.
  EXPECT_EQ(SafeArrayCreateVector(VT_BSTR, 0, 1), nullptr) << "arrays of owned values are not made";
}

TEST(Variant, InitClearCopy) {
  VARIANT v;
  // The garbage pattern makes sure that AfxVariantInit itself writes the tag and the value, rather
  // than the test passing on memory that happened to be zero.
  std::memset(static_cast<void*>(&v), 0xCC, sizeof v);
  AfxVariantInit(&v);
  EXPECT_EQ(v.vt, VT_EMPTY);
  EXPECT_EQ(v.dblVal, 0.0);

  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString("pierwszy tekst, dość długi");
  VARIANT dst;
  AfxVariantInit(&dst);
  // dst must hold a valid value before VariantCopy, because the call releases whatever the tag
  // says is there. An uninitialised tag could make it free a stray pointer.
  dst.vt = VT_BSTR;
  dst.bstrVal = SysAllocString("stary tekst, który trzeba zwolnić");
  EXPECT_EQ(VariantCopy(&dst, &v), S_OK);  // frees the old text
  EXPECT_NE(dst.bstrVal, v.bstrVal);
  EXPECT_STREQ(dst.bstrVal, "pierwszy tekst, dość długi");
  // Source and destination are the same variant. Releasing the destination before duplicating the
  // source would destroy the text being copied.
  EXPECT_EQ(VariantCopy(&dst, &dst), S_OK);
  EXPECT_STREQ(dst.bstrVal, "pierwszy tekst, dość długi");
  // Clearing resets both tag and pointer, so a second clear finds nothing to free. The text in dst
  // outlives it because VariantCopy made its own string.
  EXPECT_EQ(VariantClear(&v), S_OK);
  EXPECT_EQ(v.vt, VT_EMPTY);
  EXPECT_EQ(v.bstrVal, nullptr);
  EXPECT_STREQ(dst.bstrVal, "pierwszy tekst, dość długi");
  VariantClear(&dst);

  VARIANT null_text;
  AfxVariantInit(&null_text);
  null_text.vt = VT_BSTR;  // a null BSTR is empty text
  COleVariant copy(null_text);
  EXPECT_EQ(copy.vt, VT_BSTR);
  EXPECT_EQ(copy.bstrVal, nullptr);
  EXPECT_EQ(copy.TextView(), "");
}

// One row of the constructor table. The check is a plain function pointer, so the lambdas in the
// table cannot capture and must judge the variant by its own members.
struct ConstructCase {
  const char* name;
  COleVariant value;
  VARTYPE vt;
  bool (*check)(const COleVariant&);
};

TEST(COleVariant, ConstructorsSetTypeAndMember) {
  COleDateTime null_date;
  null_date.SetStatus(COleDateTime::null);
  COleDateTime bad_date;
  // 2023 is not a leap year, so 29 February does not exist and the date becomes invalid. An
  // invalid value turns into VT_ERROR, whereas a null status turns into VT_NULL.
  bad_date.SetDate(2023, 2, 29);
  COleCurrency null_cur;
  null_cur.SetStatus(COleCurrency::null);
  COleCurrency bad_cur;
  bad_cur.SetStatus(COleCurrency::invalid);
  // Some rows fix a conversion. Any nonzero number given with VT_BOOL, such as 5 or 2, becomes
  // VARIANT_TRUE. Noon on 29 February 2024 is 45351.5: whole days since 30 December 1899 plus half
  // a day. Currency counts ten-thousandths, so 12 units and 3400 give 12 * 10000 + 3400 = 123400.
  const ConstructCase cases[] = {
      {"default", COleVariant(), VT_EMPTY, [](const COleVariant& v) { return v.IsEmpty(); }},
      {"null", COleVariant::Null(), VT_NULL, [](const COleVariant& v) { return v.IsNull(); }},
      {"text", COleVariant("zażółć"), VT_BSTR, [](const COleVariant& v) { return v.TextView() == "zażółć"sv; }},
      {"null text", COleVariant(static_cast<const char*>(nullptr)), VT_BSTR,
       [](const COleVariant& v) { return v.TextView().empty(); }},
      {"CString", COleVariant(CString("gęś")), VT_BSTR, [](const COleVariant& v) { return v.TextView() == "gęś"sv; }},
      {"byte", COleVariant(BYTE{200}), VT_UI1, [](const COleVariant& v) { return v.bVal == 200; }},
      {"short", COleVariant(short{-7}), VT_I2, [](const COleVariant& v) { return v.iVal == -7; }},
      {"short bool", COleVariant(short{5}, VT_BOOL), VT_BOOL,
       [](const COleVariant& v) { return v.boolVal == VARIANT_TRUE; }},
      {"short bool false", COleVariant(short{0}, VT_BOOL), VT_BOOL,
       [](const COleVariant& v) { return v.boolVal == VARIANT_FALSE; }},
      {"long", COleVariant(LONG{-100000}), VT_I4, [](const COleVariant& v) { return v.lVal == -100000; }},
      {"long bool", COleVariant(LONG{2}, VT_BOOL), VT_BOOL,
       [](const COleVariant& v) { return v.boolVal == VARIANT_TRUE; }},
      {"long error", COleVariant(LONG{42}, VT_ERROR), VT_ERROR, [](const COleVariant& v) { return v.scode == 42; }},
      {"float", COleVariant(1.5f), VT_R4, [](const COleVariant& v) { return v.fltVal == 1.5f; }},
      {"double", COleVariant(2.25), VT_R8, [](const COleVariant& v) { return v.dblVal == 2.25; }},
      {"date", COleVariant(COleDateTime(2024, 2, 29, 12, 0, 0)), VT_DATE,
       [](const COleVariant& v) { return v.date == 45351.5; }},
      {"from date", COleVariant::FromDate(-1.25), VT_DATE, [](const COleVariant& v) { return v.date == -1.25; }},
      {"null date", COleVariant(null_date), VT_NULL, [](const COleVariant& v) { return v.IsNull(); }},
      {"invalid date", COleVariant(bad_date), VT_ERROR, [](const COleVariant&) { return true; }},
      {"currency", COleVariant(COleCurrency(12, 3400)), VT_CY,
       [](const COleVariant& v) { return v.cyVal.int64 == 123400; }},
      {"null currency", COleVariant(null_cur), VT_NULL, [](const COleVariant& v) { return v.IsNull(); }},
      {"invalid currency", COleVariant(bad_cur), VT_ERROR, [](const COleVariant&) { return true; }},
      {"binary", COleVariant::FromBinary("\x01\x00\x02", 3), VT_ARRAY | VT_UI1,
       [](const COleVariant& v) { return v.BinaryView() == "\x01\x00\x02"sv; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.value.vt, c.vt);
    EXPECT_TRUE(c.check(c.value));
    // A copy is equal and, for owned values, deep.
    const COleVariant copy(c.value);
    EXPECT_TRUE(copy == c.value);
    // A null BSTR copies as null, so both pointers would be equal and the inequality must be
    // skipped for it.
    if (c.vt == VT_BSTR && copy.bstrVal) {
      EXPECT_NE(copy.bstrVal, c.value.bstrVal);
    }
    // VT_ARRAY is a flag combined with the element type, hence the bit test instead of a
    // comparison.
    if (c.vt & VT_ARRAY) {
      EXPECT_NE(copy.parray, c.value.parray);
    }
  }
}

TEST(COleVariant, CopiesAreIndependent) {
  COleVariant text = COleVariant::FromText("oryginał, tekst na stercie");
  COleVariant copy = text;
  text.SetText("zmieniony");
  EXPECT_EQ(copy.TextView(), "oryginał, tekst na stercie");

  COleVariant binary = COleVariant::FromBinary("abc", 3);
  COleVariant binary_copy;
  // Uses assignment onto an existing variant, not construction. Clearing the source afterwards
  // would leave a shared array dangling in binary_copy.
  binary_copy = binary;
  binary.Clear();
  EXPECT_TRUE(binary.IsEmpty());
  EXPECT_EQ(binary_copy.BinaryView(), "abc");

  COleVariant assigned("stary tekst do zwolnienia przy przypisaniu");
  // Goes through the plain VARIANT type, which must duplicate the text in the same way and release
  // the string that assigned already owns.
  assigned = static_cast<const VARIANT&>(copy);
  EXPECT_EQ(assigned.TextView(), "oryginał, tekst na stercie");
  assigned = assigned;  // self-assignment keeps the value
  EXPECT_EQ(assigned.TextView(), "oryginał, tekst na stercie");
}

TEST(COleVariant, MoveLeavesSourceEmpty) {
  COleVariant a = COleVariant::FromText("przenoszony tekst, dość długi");
  // Remembering the address proves that the move passes on the same allocation instead of
  // duplicating the text.
  const BSTR bytes = a.bstrVal;
  COleVariant b(std::move(a));
  EXPECT_TRUE(a.IsEmpty());  // NOLINT: the moved-from state is specified
  EXPECT_EQ(b.bstrVal, bytes);
  COleVariant c = COleVariant::FromBinary("xy", 2);
  c = std::move(b);  // frees the array
  EXPECT_TRUE(b.IsEmpty());  // NOLINT
  EXPECT_EQ(c.TextView(), "przenoszony tekst, dość długi");
}

// The variant's string can have more room than its current length. Shrinking from 10 bytes to 3
// rewrites the length prefix and the terminator but keeps the block, so a BSTR read earlier may
// show new text after SetText.
TEST(COleVariant, SetTextReusesTheAllocationWhileItFits) {
  COleVariant v;
  v.SetText("0123456789");
  const BSTR first = v.bstrVal;
  v.SetText("abc");
  EXPECT_EQ(v.bstrVal, first);
  EXPECT_EQ(v.TextView(), "abc");
  EXPECT_EQ(SysStringByteLen(v.bstrVal), 3u);
  EXPECT_EQ(v.bstrVal[3], '\0');
  // The room must be remembered apart from the length: judged by the current length of 3, these 10
  // bytes would seem to need a new block.
  v.SetText("9876543210");  // back to the first length: still fits
  EXPECT_EQ(v.bstrVal, first);
  EXPECT_EQ(v.TextView(), "9876543210");
  v.SetText("");
  EXPECT_EQ(v.TextView(), "");
  EXPECT_EQ(v.vt, VT_BSTR);
  v.SetText("a text longer than the first allocation");
  EXPECT_EQ(v.TextView(), "a text longer than the first allocation");
  // Text taken from the variant itself, shorter and (after Clear) none.
  v.SetText(v.TextView().substr(2, 10));
  // Bytes 2 to 11 of the old text become bytes 0 to 9. When the block is reused, source and target
  // overlap, so the copy must allow for overlap, and the source must not be freed before it is
  // read.
  EXPECT_EQ(v.TextView(), "text longe");
  v.SetText(std::string_view("ab\0c", 4));
  EXPECT_EQ(v.TextView(), "ab\0c"sv);
}

// Text is written in two steps: PrepareText returns a buffer with the requested room, the caller
// fills it, and SetTextLength then fixes the length and the terminator.
TEST(COleVariant, PrepareTextGivesRoomInTheVariantsOwnString) {
  // A binary value, a number and a short text are each replaced by a string
  // with the room asked for; a string that holds the room is written in place.
  COleVariant binary = COleVariant::FromBinary("\xff\xfe", 2);
  COleVariant number(2.5);
  COleVariant text = COleVariant::FromText("ab");
  for (COleVariant* v : {&binary, &number, &text}) {
    char* room = v->PrepareText(40);
    ASSERT_EQ(v->vt, VT_BSTR);
    // The 19 characters take 23 bytes in UTF-8. No terminator is copied, so the zero expected at
    // index 23 has to come from SetTextLength.
    std::memcpy(room, "Łódź, ul. Piękna 12", 23);
    v->SetTextLength(23);
    EXPECT_EQ(v->TextView(), "Łódź, ul. Piękna 12");
    EXPECT_EQ(v->bstrVal[23], '\0');
    const BSTR first = v->bstrVal;
    // The same room is asked for again, so the string stays at its address although its length is
    // now 23, below 40.
    std::memcpy(v->PrepareText(40), "Gdańsk", 7);
    v->SetTextLength(7);
    EXPECT_EQ(v->bstrVal, first);
    EXPECT_EQ(v->TextView(), "Gdańsk");
    v->SetTextLength(0);
    EXPECT_EQ(v->TextView(), "");
  }
}

TEST(COleVariant, SetTextReplacesOtherKinds) {
  COleVariant v = COleVariant::FromBinary("\xff\xfe", 2);
  v.SetText("tekst");  // the array is freed (checked by the leak sanitizer)
  EXPECT_EQ(v.vt, VT_BSTR);
  EXPECT_EQ(v.TextView(), "tekst");
  EXPECT_TRUE(v.BinaryView().empty());
  COleVariant d(3.5);
  d.SetText("x");
  EXPECT_EQ(d.TextView(), "x");
}

// The views never convert: a double gives no text, and text gives no bytes. An empty view
// therefore does not reveal whether the value is empty or of another kind; vt does.
TEST(COleVariant, ViewsOfOtherKindsAreEmpty) {
  EXPECT_TRUE(COleVariant(2.0).TextView().empty());
  EXPECT_TRUE(COleVariant::Null().TextView().empty());
  EXPECT_TRUE(COleVariant("abc").BinaryView().empty());
  EXPECT_TRUE(COleVariant::FromBinary(nullptr, 0).BinaryView().empty());
  // Zero bytes still make a binary value, distinct from an empty variant. A null source with a
  // nonzero count yields zero bytes.
  EXPECT_EQ(COleVariant::FromBinary(nullptr, 0).vt, VT_ARRAY | VT_UI1);
  EXPECT_EQ(COleVariant::FromBinary(nullptr, 2).BinaryView(), "\0\0"sv);
}

// Equality needs the same type and then the same content, with no numeric conversion: 1 as a short
// differs from 1 as a long. Null text equals empty text, and the booleans made from 1 and 7 match
// because both were stored as VARIANT_TRUE.
TEST(COleVariant, Equality) {
  const struct {
    COleVariant a, b;
    bool equal;
  } cases[] = {
      {COleVariant(), COleVariant(), true},
      {COleVariant::Null(), COleVariant::Null(), true},
      {COleVariant(), COleVariant::Null(), false},
      {COleVariant("abc"), COleVariant("abc"), true},
      {COleVariant("abc"), COleVariant("abd"), false},
      {COleVariant(""), COleVariant(static_cast<const char*>(nullptr)), true},
      {COleVariant(short{1}), COleVariant(LONG{1}), false},  // different types
      {COleVariant(2.5), COleVariant(2.5), true},
      {COleVariant(2.5), COleVariant::FromDate(2.5), false},
      {COleVariant(short{1}, VT_BOOL), COleVariant(LONG{7}, VT_BOOL), true},
      {COleVariant::FromBinary("ab", 2), COleVariant::FromBinary("ab", 2), true},
      {COleVariant::FromBinary("ab", 2), COleVariant::FromBinary("abc", 3), false},
      {COleVariant::FromBinary("ab", 2), COleVariant::FromBinary("ac", 2), false},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(cases[i].a == cases[i].b, cases[i].equal) << "case " << i;
    EXPECT_EQ(cases[i].a != cases[i].b, !cases[i].equal) << "case " << i;
  }
}

// The scan pattern of the DAO layer: one variant refilled per record, with
// the kinds changing between fields.
TEST(COleVariant, RefilledAcrossKinds) {
  // The cycle makes each kind replace a different one: text follows a double, an array follows
  // text, null follows an array, and a double follows null.
  COleVariant v;
  for (int i = 0; i < 200; ++i) {
    switch (i % 4) {
      case 0: v.SetText(std::string(static_cast<std::size_t>(i % 37), 'x')); break;
      // i % 5 is at most 4, so the count never passes the four bytes of the literal; when it is 0
      // (i = 5) the array is empty.
      case 1: v = COleVariant::FromBinary("\x00\x01\x02\x03", static_cast<std::size_t>(i % 5)); break;
      case 2: v = COleVariant::Null(); break;
      case 3: v = COleVariant(static_cast<double>(i)); break;
    }
  }
  // The last round is i = 199, and 199 % 4 = 3 selects the double.
  EXPECT_EQ(v.vt, VT_R8);
  EXPECT_EQ(v.dblVal, 199.0);
}

}  // namespace
