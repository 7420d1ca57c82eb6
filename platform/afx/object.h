// CObject and run-time class records. A class declared dynamic carries a
// CRuntimeClass naming itself and its base, so that IsKindOf answers for the
// class and every base up to CObject; a class that declares none answers as
// its nearest declared base.
#pragma once

#include "platform/afx/types.h"

class CObject;
class CArchive;
class CDumpContext;

struct AFX_EXPORT CRuntimeClass {
  const char* m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;
  CObject* (*m_pfnCreateObject)();
  const CRuntimeClass* m_pBaseClass;

  // True when this record is `base` or derives from it.
  BOOL IsDerivedFrom(const CRuntimeClass* base) const;
  // A new object of the class, or null for a class not creatable from its record.
  CObject* CreateObject() const;
};

class AFX_EXPORT CObject {
 public:
  virtual const CRuntimeClass* GetRuntimeClass() const;
  virtual ~CObject();
  virtual void Serialize(CArchive& ar);
  virtual void AssertValid() const;
  virtual void Dump(CDumpContext& dc) const;

  BOOL IsKindOf(const CRuntimeClass* cls) const;

  static const CRuntimeClass classCObject;

 protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                 \
 public:                                            \
  static const CRuntimeClass class##class_name;     \
  const CRuntimeClass* GetRuntimeClass() const override;

#define IMPLEMENT_DYNAMIC(class_name, base_name)                                       \
  const CRuntimeClass class_name::class##class_name = {#class_name, sizeof(class_name), \
                                                       0xFFFF, nullptr,                  \
                                                       RUNTIME_CLASS(base_name)};        \
  const CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }
