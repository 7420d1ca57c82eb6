// Dialog data exchange: the object that CWnd::UpdateData hands to
// DoDataExchange, which moves data between a dialog's controls and its
// members, one DDX_ call per control. A failed exchange ends the call with
// a CUserException, which UpdateData turns into FALSE.
#pragma once

#include "platform/afx/exception.h"
#include "platform/afx/types.h"
#include "platform/afx/wnd.h"

class AFX_EXPORT CDataExchange {
 public:
  // pDlgWnd (not owned) is the dialog whose controls are exchanged; it
  // outlives this object.
  CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

  // The window of control nIDC of the dialog, remembered as the control
  // being exchanged. Fails (CUserException) when the dialog has no such
  // control.
  HWND PrepareCtrl(int nIDC);
  // Stops the exchange: throws a CUserException.
  [[noreturn]] void Fail();

  BOOL m_bSaveAndValidate;    // TRUE: controls to members; FALSE: members to controls
  CWnd* m_pDlgWnd;
  HWND m_hWndLastControl;     // the control of the latest PrepareCtrl
};

// Attaches rControl to control nIDC of the dialog, once: an object that
// wraps a window already is left as it is. Fails when the dialog has no such
// control or another object wraps it.
AFX_EXPORT void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
