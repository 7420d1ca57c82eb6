/*
 * Substitutes text in a copy, because Replace edits the string it is called on.
 */
#include "imports/veltools/vel_string.h"

CVelString::~CVelString() = default;

CString CVelString::SubstVel(const char* from, const char* to) const {
  CString result(*this);
  result.Replace(from, to);
  return result;
}
