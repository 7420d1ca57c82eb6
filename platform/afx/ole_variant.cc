/*
 * Implements the tagged value over two heap resources: BSTR text, whose memory comes from
 * afx::NewBstr, and one-dimensional arrays built with calloc. The free functions report failure
 * through a null or an HRESULT, and the COleVariant members turn lack of memory into an exception.
 * The tag vt decides which union member is live and what VariantClear must free, so tag and
 * payload have to change together. Replacement text and arrays are allocated before the old
 * content is released, so a source that lies in the target stays readable while it is copied.
 */
#include "platform/afx/ole_variant.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/afx/bstr_cache.h"
#include "platform/afx/exception.h"

namespace {

// Lengths and element counts are 32-bit here, so a larger size_t must be refused: by the cast
// alone, 0x100000005 would become 5.
std::uint32_t CheckedLength(std::size_t size) {
  if (size > std::numeric_limits<std::uint32_t>::max()) AfxThrowMemoryException();
  return static_cast<std::uint32_t>(size);
}

// Bytes per element of the array types SafeArrayCreateVector makes; 0 for
// the others.
ULONG ElementSize(VARTYPE vt) {
  switch (vt) {
    case VT_UI1: return 1;
    case VT_I2:
    case VT_BOOL: return 2;
    case VT_I4:
    case VT_R4:
    case VT_ERROR: return 4;
    case VT_R8:
    case VT_CY:
    case VT_DATE: return 8;
    default: return 0;
  }
}

// Elements start zeroed. An array of zero bytes keeps pvData null, so code that copies or compares
// the data tests the byte count first.
SAFEARRAY* NewArray(ULONG element_size, LONG lower_bound, ULONG count) {
  // Widened before multiplying: 8-byte elements times 0x20000000 make 0x100000000 bytes, which
  // 32-bit arithmetic would wrap to 0.
  const std::size_t bytes = static_cast<std::size_t>(element_size) * count;
  auto* psa = static_cast<SAFEARRAY*>(std::calloc(1, sizeof(SAFEARRAY)));
  if (!psa) return nullptr;
  if (bytes > 0) {
    psa->pvData = std::calloc(bytes, 1);
    if (!psa->pvData) {
      std::free(psa);
      return nullptr;
    }
  }
  psa->cDims = 1;
  psa->cbElements = element_size;
  psa->rgsabound[0].cElements = count;
  psa->rgsabound[0].lLbound = lower_bound;
  return psa;
}

std::size_t ArrayBytes(const SAFEARRAY* psa) {
  return static_cast<std::size_t>(psa->cbElements) * psa->rgsabound[0].cElements;
}

// Only lack of memory throws. The other failure VariantCopy can report to its callers here, an
// array whose cDims is not 1, passes silently and leaves the target VT_EMPTY.
void ThrowIfFailed(HRESULT hr) {
  if (hr == E_OUTOFMEMORY) AfxThrowMemoryException();
}

// VT_BOOL: any non-zero integer is VARIANT_TRUE.
void SetBoolean(VARIANT& v, bool value) {
  v.vt = VT_BOOL;
  // One value for true matters to operator==, which compares boolVal directly: sources 1 and 2
  // both become -1 and so compare equal.
  v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

// For a value with a status (COleDateTime, COleCurrency): makes v VT_NULL
// for a null value and VT_ERROR (E_INVALIDARG) for an invalid one, so that
// no made-up value passes on, and answers true; false for a valid value,
// which the caller stores.
template <typename Value>
bool HoldsNonValid(VARIANT& v, const Value& value) {
  switch (value.GetStatus()) {
    case Value::valid:
      return false;
    case Value::null:
      v.vt = VT_NULL;
      return true;
    default:
      v.vt = VT_ERROR;
      v.scode = E_INVALIDARG;
      return true;
  }
}

}  // namespace

BSTR SysAllocStringByteLen(const char* src, UINT len) { return afx::NewBstr(src, len, len); }

BSTR SysAllocString(const char* src) {
  if (!src) return nullptr;
  const std::size_t length = std::strlen(src);
  // Checked before the cast to UINT, which would cut the length short; the caller sees null, as
  // for lack of memory.
  if (length > std::numeric_limits<std::uint32_t>::max()) return nullptr;
  return SysAllocStringByteLen(src, static_cast<UINT>(length));
}

void SysFreeString(BSTR bstr) {
  if (bstr) afx::FreeBstr(bstr);
}

UINT SysStringByteLen(BSTR bstr) { return bstr ? afx::BstrLength(bstr) : 0; }

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements) {
  const ULONG size = ElementSize(vt);
  if (size == 0) return nullptr;
  return NewArray(size, lLbound, cElements);
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
  if (!psa) return S_OK;
  std::free(psa->pvData);
  std::free(psa);
  return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut) {
  if (!ppsaOut) return E_INVALIDARG;
  *ppsaOut = nullptr;
  if (!psa) return S_OK;
  if (psa->cDims != 1) return E_INVALIDARG;
  // The copy gets its own data block. Its lock count stays 0 from NewArray rather than following
  // the source.
  SAFEARRAY* copy = NewArray(psa->cbElements, psa->rgsabound[0].lLbound, psa->rgsabound[0].cElements);
  if (!copy) return E_OUTOFMEMORY;
  copy->fFeatures = psa->fFeatures;
  if (ArrayBytes(psa) > 0) std::memcpy(copy->pvData, psa->pvData, ArrayBytes(psa));
  *ppsaOut = copy;
  return S_OK;
}

void AfxVariantInit(VARIANT* pvar) {
  std::memset(static_cast<void*>(pvar), 0, sizeof(VARIANT));
  pvar->vt = VT_EMPTY;
}

// The tag alone decides what is freed, so a variant must be initialised before its first clear.
// The reset at the end makes a second clear harmless.
HRESULT VariantClear(VARIANT* pvar) {
  if (!pvar) return E_INVALIDARG;
  if (pvar->vt == VT_BSTR) {
    SysFreeString(pvar->bstrVal);
  } else if (pvar->vt & VT_ARRAY) {
    SafeArrayDestroy(pvar->parray);
  }
  AfxVariantInit(pvar);
  return S_OK;
}

// Builds the copy in a local and clears the destination only afterwards, so a source whose text or
// array is the destination's own can still be read. A failed copy also clears the destination,
// which does not keep its old value; a null argument leaves it untouched.
HRESULT VariantCopy(VARIANT* pvargDest, const VARIANT* pvargSrc) {
  if (!pvargDest || !pvargSrc) return E_INVALIDARG;
  if (pvargDest == pvargSrc) return S_OK;
  VARIANT copy = *pvargSrc;
  if (copy.vt == VT_BSTR && copy.bstrVal) {
    // Copied by stored length, not up to the first zero byte, so text with embedded zeros arrives
    // whole.
    copy.bstrVal = SysAllocStringByteLen(pvargSrc->bstrVal, SysStringByteLen(pvargSrc->bstrVal));
    if (!copy.bstrVal) {
      VariantClear(pvargDest);
      return E_OUTOFMEMORY;
    }
  } else if (copy.vt & VT_ARRAY) {
    const HRESULT hr = SafeArrayCopy(pvargSrc->parray, &copy.parray);
    if (hr != S_OK) {
      VariantClear(pvargDest);
      return hr;
    }
  }
  VariantClear(pvargDest);
  *pvargDest = copy;
  return S_OK;
}

// ---- COleVariant ----

COleVariant::COleVariant(const VARIANT& varSrc) {
  // VariantCopy clears its target, and uninitialised memory could carry a tag that makes it free a
  // garbage pointer.
  AfxVariantInit(this);
  ThrowIfFailed(VariantCopy(this, &varSrc));
}

COleVariant::COleVariant(const COleVariant& varSrc) : COleVariant(static_cast<const VARIANT&>(varSrc)) {}

// Takes over the pointer as it is; resetting the source leaves one owner, so the source's
// destructor frees nothing.
COleVariant::COleVariant(COleVariant&& varSrc) noexcept : tagVARIANT(varSrc) { AfxVariantInit(&varSrc); }

COleVariant::COleVariant(const char* lpszSrc) {
  AfxVariantInit(this);
  vt = VT_BSTR;
  // A null source leaves bstrVal null, which reads as empty text; for any other source a null BSTR
  // means that the allocation failed.
  if (lpszSrc) {
    bstrVal = SysAllocString(lpszSrc);
    if (!bstrVal) AfxThrowMemoryException();
  }
}

COleVariant::COleVariant(const CString& strSrc) {
  AfxVariantInit(this);
  SetText(std::string_view(strSrc.GetString(), static_cast<std::size_t>(strSrc.GetLength())));
}

COleVariant::COleVariant(BYTE nSrc) {
  AfxVariantInit(this);
  vt = VT_UI1;
  bVal = nSrc;
}

COleVariant::COleVariant(short nSrc, VARTYPE vtSrc) {
  AfxVariantInit(this);
  if (vtSrc == VT_BOOL) {
    SetBoolean(*this, nSrc != 0);
  } else {
    vt = VT_I2;
    iVal = nSrc;
  }
}

COleVariant::COleVariant(LONG lSrc, VARTYPE vtSrc) {
  AfxVariantInit(this);
  if (vtSrc == VT_BOOL) {
    SetBoolean(*this, lSrc != 0);
  } else if (vtSrc == VT_ERROR) {
    vt = VT_ERROR;
    scode = lSrc;
  } else {
    vt = VT_I4;
    lVal = lSrc;
  }
}

COleVariant::COleVariant(float fltSrc) {
  AfxVariantInit(this);
  vt = VT_R4;
  fltVal = fltSrc;
}

COleVariant::COleVariant(double dblSrc) {
  AfxVariantInit(this);
  vt = VT_R8;
  dblVal = dblSrc;
}

COleVariant::COleVariant(const COleDateTime& dateSrc) {
  AfxVariantInit(this);
  if (HoldsNonValid(*this, dateSrc)) return;
  vt = VT_DATE;
  date = dateSrc.m_dt;
}

COleVariant::COleVariant(const COleCurrency& curSrc) {
  AfxVariantInit(this);
  if (HoldsNonValid(*this, curSrc)) return;
  vt = VT_CY;
  cyVal = curSrc.m_cur;
}

COleVariant& COleVariant::operator=(const COleVariant& varSrc) {
  return *this = static_cast<const VARIANT&>(varSrc);
}

COleVariant& COleVariant::operator=(COleVariant&& varSrc) noexcept {
  // Without this test a self-move would free the content and lose it.
  if (this != &varSrc) {
    VariantClear(this);
    static_cast<tagVARIANT&>(*this) = varSrc;
    AfxVariantInit(&varSrc);
  }
  return *this;
}

COleVariant& COleVariant::operator=(const VARIANT& varSrc) {
  ThrowIfFailed(VariantCopy(this, &varSrc));
  return *this;
}

COleVariant COleVariant::Null() {
  COleVariant v;
  v.vt = VT_NULL;
  return v;
}

COleVariant COleVariant::FromDate(DATE dt) {
  COleVariant v;
  v.vt = VT_DATE;
  v.date = dt;
  return v;
}

COleVariant COleVariant::FromText(std::string_view text) {
  COleVariant v;
  v.SetText(text);
  return v;
}

COleVariant COleVariant::FromBinary(const void* data, std::size_t size) {
  const std::uint32_t count = CheckedLength(size);
  SAFEARRAY* psa = SafeArrayCreateVector(VT_UI1, 0, count);
  if (!psa) AfxThrowMemoryException();
  // The elements are already zero, so null data with size 4 yields four zero bytes.
  if (count > 0 && data) std::memcpy(psa->pvData, data, count);
  COleVariant v;
  v.vt = VT_ARRAY | VT_UI1;
  v.parray = psa;
  return v;
}

void COleVariant::SetText(std::string_view text) {
  const std::uint32_t length = CheckedLength(text.size());
  // With a capacity of 10, text of 3 bytes is written in place, while text of 11 goes on to a new
  // allocation.
  if (vt == VT_BSTR && bstrVal && afx::BstrCapacity(bstrVal) >= length) {
    std::memmove(bstrVal, text.data(), length);  // text may lie in this BSTR
    afx::SetBstrLength(bstrVal, length);
    return;
  }
  // Allocate before freeing: text may lie in what this variant holds.
  BSTR fresh = afx::NewBstr(text.data(), length, length);
  if (!fresh) AfxThrowMemoryException();
  VariantClear(this);
  vt = VT_BSTR;
  bstrVal = fresh;
}

// Reached from PrepareText when no BSTR is held or the held one is too small. The old content is
// dropped, not carried over, and the new text has length 0 until SetTextLength. A failed
// allocation throws before the clear, so the variant then keeps its value.
char* COleVariant::PrepareFreshText(std::size_t capacity) {
  const std::uint32_t room = CheckedLength(capacity);
  BSTR fresh = afx::NewBstr(nullptr, 0, room);
  if (!fresh) AfxThrowMemoryException();
  VariantClear(this);
  vt = VT_BSTR;
  bstrVal = fresh;
  return fresh;
}

// Tags must match first and nothing is converted: a VT_I2 of 5 differs from a VT_I4 of 5.
bool COleVariant::operator==(const VARIANT& other) const {
  if (vt != other.vt) return false;
  if (vt & VT_ARRAY) {
    const SAFEARRAY* a = parray;
    const SAFEARRAY* b = other.parray;
    if (!a || !b) return a == b;
    // ArrayBytes reads a single bound, so arrays with another number of dimensions are equal only
    // when they are the same object.
    if (a->cDims != 1 || b->cDims != 1) return a == b;
    // Shape is compared before content, so one byte count fits both blocks. The lower bound counts
    // too: the same three bytes indexed from 0 and from 1 differ.
    return a->cbElements == b->cbElements && a->rgsabound[0].cElements == b->rgsabound[0].cElements &&
           a->rgsabound[0].lLbound == b->rgsabound[0].lLbound &&
           (ArrayBytes(a) == 0 || std::memcmp(a->pvData, b->pvData, ArrayBytes(a)) == 0);
  }
  switch (vt) {
    case VT_EMPTY:
    case VT_NULL: return true;
    case VT_I2: return iVal == other.iVal;
    case VT_I4: return lVal == other.lVal;
    // Compared as numbers: a NaN differs from itself and 0.0 equals -0.0, unlike inside arrays,
    // where the bytes decide.
    case VT_R4: return fltVal == other.fltVal;
    case VT_R8: return dblVal == other.dblVal;
    case VT_CY: return cyVal.int64 == other.cyVal.int64;
    case VT_DATE: return date == other.date;
    case VT_ERROR: return scode == other.scode;
    case VT_BOOL: return boolVal == other.boolVal;
    case VT_UI1: return bVal == other.bVal;
    case VT_BSTR: {
      // A null BSTR and an allocated one of length 0 both give an empty view and so compare equal.
      const std::string_view mine = TextView();
      const std::string_view theirs(other.bstrVal ? other.bstrVal : "", SysStringByteLen(other.bstrVal));
      return mine == theirs;
    }
    default: return std::memcmp(&dblVal, &other.dblVal, sizeof dblVal) == 0;
  }
}
