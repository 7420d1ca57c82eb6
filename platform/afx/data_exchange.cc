/*
 * Looks up a dialog's controls by identifier and attaches member objects to them, with every
 * failure leaving through Fail as an exception.
 */
#include "platform/afx/data_exchange.h"

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd), m_hWndLastControl(nullptr) {}

HWND CDataExchange::PrepareCtrl(int nIDC) {
  HWND control = m_pDlgWnd != nullptr ? GetDlgItem(m_pDlgWnd->m_hWnd, nIDC) : nullptr;
  // Fail does not return, so after a missing control m_hWndLastControl still names the one before
  // it.
  if (control == nullptr) Fail();
  m_hWndLastControl = control;
  return control;
}

void CDataExchange::Fail() { AfxThrowUserException(); }

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  if (rControl.m_hWnd != nullptr) return;
  HWND control = pDX->PrepareCtrl(nIDC);
  if (!rControl.SubclassWindow(control)) pDX->Fail();
}
