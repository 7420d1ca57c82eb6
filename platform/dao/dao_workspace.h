// CDaoWorkspace: the session in which databases are opened. The engine has
// one default workspace; a database constructed with a null workspace uses it.
#pragma once

#include "platform/afx/object.h"

class AFX_EXPORT CDaoWorkspace : public CObject {
  DECLARE_DYNAMIC(CDaoWorkspace)
 public:
  // The default workspace of the process.
  static CDaoWorkspace* Default();
};
