// CDialog: a dialog built from a dialog template of the registered
// resources (resources.h) and run modally. DoModal creates one window for
// the dialog and one per control of the template, in its order (the tab
// order), with the controls' identifiers, texts and styles; runs
// OnInitDialog; then lets the presenter in force (dialog_presenter.h) act
// for the user until a handler calls EndDialog. The windows are destroyed
// before DoModal returns, which detaches every object attached to them.
//
// Commands reach the dialog through its message map: "OK" (IDOK) runs OnOK
// and "Anuluj" (IDCANCEL, also Esc and the close box) runs OnCancel. A
// command that no map handles (a Help button, say) does nothing.
#pragma once

#include "platform/afx/types.h"
#include "platform/afx/wnd.h"

class AFX_EXPORT CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)
 public:
  // nIDTemplate: the dialog template's resource identifier; pParentWnd (not
  // owned, may be null) is recorded as the owner.
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  ~CDialog() override;

  // Runs the dialog and answers what EndDialog was given (IDOK, IDCANCEL,
  // ...). -1 when the dialog cannot be shown: no template with its
  // identifier is registered, no presenter is in force, its data exchange
  // failed at initialisation, or it is running already. A dialog that the
  // presenter leaves open gets IDCANCEL, as from Esc; if it stays open even
  // then, -1. Exceptions of the handlers pass, after the windows are
  // destroyed.
  virtual int DoModal();

  // Runs when the windows exist, before the dialog is shown: attaches the
  // controls (UpdateData(FALSE)). When that fails the dialog ends with -1.
  // TRUE.
  virtual BOOL OnInitDialog();

  // Ends the running dialog with nResult, once the current handler returns.
  // No effect when the dialog is not running.
  void EndDialog(int nResult);

  UINT m_nIDHelp;      // the template's identifier
  CWnd* m_pParentWnd;

 protected:
  // UpdateData(TRUE), then EndDialog(IDOK); the dialog stays open when the
  // data exchange fails.
  virtual void OnOK();
  // EndDialog(IDCANCEL).
  virtual void OnCancel();
  // WM_CLOSE, the close box, is the command IDCANCEL, as on the platform.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  DECLARE_MESSAGE_MAP()

 private:
  class Session;

  bool running_ = false;
  bool ended_ = false;
  int m_nModalResult = -1;
};
