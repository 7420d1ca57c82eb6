// The platform's tagged value (VARIANT) and its resources: length-prefixed
// text (BSTR) and one-dimensional arrays (SAFEARRAY). COleVariant owns one
// VARIANT and frees what it holds; the DAO classes deliver every field value
// in one. Text is UTF-8 bytes, as everywhere on this platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/afx/bstr_cache.h"
#include "platform/afx/cstring.h"
#include "platform/afx/ole_currency.h"
#include "platform/afx/ole_date_time.h"
#include "platform/afx/types.h"

using VARTYPE = std::uint16_t;

constexpr VARTYPE VT_EMPTY = 0;
constexpr VARTYPE VT_NULL = 1;
constexpr VARTYPE VT_I2 = 2;
constexpr VARTYPE VT_I4 = 3;
constexpr VARTYPE VT_R4 = 4;
constexpr VARTYPE VT_R8 = 5;
constexpr VARTYPE VT_CY = 6;
constexpr VARTYPE VT_DATE = 7;
constexpr VARTYPE VT_BSTR = 8;
constexpr VARTYPE VT_ERROR = 10;
constexpr VARTYPE VT_BOOL = 11;
constexpr VARTYPE VT_UI1 = 17;
constexpr VARTYPE VT_ARRAY = 0x2000;

using VARIANT_BOOL = std::int16_t;
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

constexpr HRESULT S_OK = 0;
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000EU);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057U);
constexpr HRESULT DISP_E_BADVARTYPE = static_cast<HRESULT>(0x80020008U);

// ---- BSTR ----
//
// A BSTR points at its text bytes. The allocation around them:
//
//   OFFSET  SIZE  DESCRIPTION
//   -8      4     capacity: text bytes the allocation can hold (ours)
//   -4      4     byte length of the text
//    0      n     the text bytes
//    n      1     0, so the text also reads as a C string
//
// A null BSTR stands for empty text. Only the functions below may allocate,
// resize or free one.
using BSTR = char*;

// A new BSTR of `len` bytes copied from src, or zero bytes when src is null;
// null when the memory cannot be had.
AFX_EXPORT BSTR SysAllocStringByteLen(const char* src, UINT len);
// A new BSTR copied from a C string; null for a null src or without memory.
AFX_EXPORT BSTR SysAllocString(const char* src);
// Frees a BSTR from the functions above; null is ignored.
AFX_EXPORT void SysFreeString(BSTR bstr);
// The byte length of the text; 0 for null.
AFX_EXPORT UINT SysStringByteLen(BSTR bstr);

// ---- SAFEARRAY ----
struct SAFEARRAYBOUND {
  ULONG cElements;
  LONG lLbound;
};

struct SAFEARRAY {
  USHORT cDims;
  USHORT fFeatures;
  ULONG cbElements;
  ULONG cLocks;
  void* pvData;
  SAFEARRAYBOUND rgsabound[1];
};

// A new one-dimensional array of cElements zeroed elements of type vt
// (VT_UI1, VT_I2, VT_I4, VT_R4, VT_R8, VT_CY, VT_DATE, VT_BOOL, VT_ERROR),
// indexed from lLbound; null for another type or without memory.
AFX_EXPORT SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements);
// Frees an array from SafeArrayCreateVector or SafeArrayCopy; null is
// accepted.
AFX_EXPORT HRESULT SafeArrayDestroy(SAFEARRAY* psa);
// A deep copy of psa into *ppsaOut (null for a null psa).
AFX_EXPORT HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut);

// ---- VARIANT ----
struct tagVARIANT {
  VARTYPE vt;
  WORD wReserved1, wReserved2, wReserved3;
  union {
    LONG lVal;
    BYTE bVal;
    SHORT iVal;
    float fltVal;
    double dblVal;
    VARIANT_BOOL boolVal;
    SCODE scode;
    CY cyVal;
    DATE date;
    BSTR bstrVal;
    SAFEARRAY* parray;
  };
};
using VARIANT = tagVARIANT;
using LPVARIANT = VARIANT*;
using LPCVARIANT = const VARIANT*;

// Zeroes the variant and makes it VT_EMPTY (what it held is not freed).
AFX_EXPORT void AfxVariantInit(VARIANT* pvar);
// Frees the text or array that the variant owns and makes it VT_EMPTY.
AFX_EXPORT HRESULT VariantClear(VARIANT* pvar);
// Clears dst and makes it a deep copy of src (dst may be src). On
// E_OUTOFMEMORY dst is left VT_EMPTY.
AFX_EXPORT HRESULT VariantCopy(VARIANT* pvargDest, const VARIANT* pvargSrc);

#define V_VT(X) ((X)->vt)
#define V_BSTR(X) ((X)->bstrVal)
#define V_I2(X) ((X)->iVal)
#define V_I4(X) ((X)->lVal)
#define V_R8(X) ((X)->dblVal)
#define V_BOOL(X) ((X)->boolVal)
#define V_DATE(X) ((X)->date)
#define V_CY(X) ((X)->cyVal)
#define V_ARRAY(X) ((X)->parray)

// An owned VARIANT. Copies are deep; a moved-from variant is VT_EMPTY.
// Operations that allocate throw CMemoryException when memory runs out.
class AFX_EXPORT COleVariant : public tagVARIANT {
 public:
  COleVariant() { AfxVariantInit(this); }
  COleVariant(const VARIANT& varSrc);  // NOLINT: implicit, as the platform's
  COleVariant(const COleVariant& varSrc);
  COleVariant(COleVariant&& varSrc) noexcept;
  // VT_BSTR (a null text is an empty one).
  COleVariant(const char* lpszSrc);  // NOLINT
  COleVariant(const CString& strSrc);  // NOLINT
  COleVariant(BYTE nSrc);  // NOLINT
  // vt VT_BOOL makes a boolean (any non-zero is VARIANT_TRUE); any other vt
  // gives VT_I2.
  COleVariant(short nSrc, VARTYPE vtSrc = VT_I2);  // NOLINT
  // vt VT_BOOL makes a boolean, VT_ERROR an error code; any other vt gives
  // VT_I4.
  COleVariant(LONG lSrc, VARTYPE vtSrc = VT_I4);  // NOLINT
  COleVariant(float fltSrc);  // NOLINT
  COleVariant(double dblSrc);  // NOLINT
  // VT_DATE for a valid date, VT_NULL for a null one, VT_ERROR
  // (E_INVALIDARG) for an invalid one, so that no made-up value passes on.
  COleVariant(const COleDateTime& dateSrc);  // NOLINT
  // VT_CY, VT_NULL or VT_ERROR likewise.
  COleVariant(const COleCurrency& curSrc);  // NOLINT
  ~COleVariant() { VariantClear(this); }

  COleVariant& operator=(const COleVariant& varSrc);
  COleVariant& operator=(COleVariant&& varSrc) noexcept;
  COleVariant& operator=(const VARIANT& varSrc);

  // Frees what the variant holds; it becomes VT_EMPTY.
  void Clear() { VariantClear(this); }

  static COleVariant Null();
  static COleVariant FromDate(DATE dt);
  static COleVariant FromText(std::string_view text);
  // VT_ARRAY | VT_UI1 holding a copy of `size` bytes (zero bytes when data
  // is null). Throws CMemoryException beyond 4 GiB or without memory.
  static COleVariant FromBinary(const void* data, std::size_t size);

  // Makes the variant VT_BSTR with a copy of text. The present BSTR is
  // reused when its allocation holds the text, so that a scan can refill
  // one variant without allocating. Throws CMemoryException beyond 4 GiB or
  // without memory.
  void SetText(std::string_view text);
  // Makes the variant VT_BSTR with room for `capacity` text bytes (its
  // present BSTR when that holds them, else a fresh one) and returns where
  // to write them; the text is whatever the variant held until
  // SetTextLength says how much of the room it fills. Throws as SetText.
  // Inline for its usual case, a string that holds the room already: a scan
  // calls it once per text value.
  char* PrepareText(std::size_t capacity) {
    if (vt == VT_BSTR && bstrVal && capacity <= afx::BstrCapacity(bstrVal)) return bstrVal;
    return PrepareFreshText(capacity);
  }
  // The text of a VT_BSTR from PrepareText is its first `length` bytes
  // (at most the capacity asked for).
  void SetTextLength(std::size_t length) { afx::SetBstrLength(bstrVal, static_cast<std::uint32_t>(length)); }

  bool IsNull() const { return vt == VT_NULL; }
  bool IsEmpty() const { return vt == VT_EMPTY; }
  // The text bytes of a VT_BSTR; empty for other kinds. Valid until the
  // variant changes. Inline, as BinaryView: a scan calls them once per value.
  std::string_view TextView() const {
    if (vt != VT_BSTR || !bstrVal) return {};
    return std::string_view(bstrVal, afx::BstrLength(bstrVal));
  }
  // The bytes of a VT_ARRAY | VT_UI1; empty for other kinds. Valid until the
  // variant changes.
  std::string_view BinaryView() const {
    if (vt != (VT_ARRAY | VT_UI1) || !parray || parray->cDims != 1 || !parray->pvData) return {};
    return std::string_view(static_cast<const char*>(parray->pvData),
                            static_cast<std::size_t>(parray->cbElements) * parray->rgsabound[0].cElements);
  }

  // Same type and same value (text and arrays by their bytes; VT_EMPTY and
  // VT_NULL equal their kind).
  bool operator==(const VARIANT& other) const;
  bool operator!=(const VARIANT& other) const { return !(*this == other); }

 private:
  // PrepareText with a fresh BSTR of that room.
  char* PrepareFreshText(std::size_t capacity);
};
