#include "core/free_readers.h"

#include "platform/afx/ole_variant.h"
#include "platform/dao/dao_constants.h"
#include "platform/dao/dao_exception.h"
#include "platform/dao/dao_recordset.h"

namespace {

// The field's variant, read through the recordset's virtual by-name reader.
// Returns the variant's type; the value is left in *out for the caller to take.
// A blank text field (the empty text) reads as Null, as it always did.
VARTYPE ReadVariant(CDaoRecordset* set, const CString& name, VARIANT* out) {
  AfxVariantInit(out);
  COleVariant returned = set->GetFieldValue(name.GetString());
  VariantCopy(out, &returned);
  returned.Clear();
  if (out->vt == VT_BSTR && SysStringByteLen(out->bstrVal) == 0) {
    VariantClear(out);
    out->vt = VT_NULL;
  }
  return out->vt;
}

[[noreturn]] void ThrowKind(VARIANT* var, const CString& name, const char* kind) {
  VariantClear(var);
  CString msg;
  msg.Format("Field \"%s\" does not hold %s.", name.GetString(), kind);
  AfxThrowDaoError(dao_error::kTypeMismatch, msg);
}

}  // namespace

double GetDouble(CDaoRecordset* pSet, CString name) {
  VARIANT var;
  VARTYPE vt = ReadVariant(pSet, name, &var);
  double value = 0;
  if (vt == VT_R8) {
    value = var.dblVal;
  } else if (vt != VT_NULL && vt != VT_EMPTY) {
    ThrowKind(&var, name, "a number");
  }
  VariantClear(&var);
  return value;
}

bool GetBool(CDaoRecordset* pSet, CString name) {
  VARIANT var;
  VARTYPE vt = ReadVariant(pSet, name, &var);
  bool value = false;
  if (vt == VT_BOOL) {
    value = var.boolVal != 0;
  } else if (vt != VT_NULL && vt != VT_EMPTY) {
    ThrowKind(&var, name, "a logical value");
  }
  VariantClear(&var);
  return value;
}

COleDateTime GetData(CDaoRecordset* pSet, CString name) {
  VARIANT var;
  VARTYPE vt = ReadVariant(pSet, name, &var);
  COleDateTime value;
  if (vt == VT_DATE) {
    value.m_dt = var.date;
  } else if (vt != VT_NULL && vt != VT_EMPTY) {
    ThrowKind(&var, name, "a date");
  }
  value.SetStatus(COleDateTime::valid);
  VariantClear(&var);
  return value;
}
