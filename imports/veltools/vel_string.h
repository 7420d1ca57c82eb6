// CVelString: a CString with a virtual destructor and text substitution.
#pragma once

#include "platform/afx/cstring.h"

class AFX_EXPORT CVelString : public CString {
 public:
  CVelString() = default;
  CVelString(const CString& text) : CString(text) {}  // NOLINT: converts as a CString does
  CVelString(const char* text) : CString(text) {}     // NOLINT
  virtual ~CVelString();

  CVelString& operator=(const CString& text) {
    static_cast<CString&>(*this) = text;  // the whole text, zero bytes included
    return *this;
  }

  // The text with every occurrence of `from` replaced by `to` (left to
  // right, without rescanning what was put in). The object is unchanged. An
  // empty `from` replaces nothing.
  CString SubstVel(const char* from, const char* to) const;
};
