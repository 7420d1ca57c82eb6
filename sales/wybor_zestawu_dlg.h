// CWyborZestawuDlg: the data-set selection dialog (template
// IDD_WYBOR_ZESTAWU). It shows a list of candidate folders, sorted by its
// list box, and writes the text of the one that the user picks into a string
// of the caller. It knows nothing of sources or databases.
#pragma once

#include "platform/afx/array.h"
#include "platform/afx/cstring.h"
#include "platform/afx/data_exchange.h"
#include "platform/afx/dialog.h"
#include "platform/afx/list_box.h"
#include "res/resource.h"

class CWyborZestawuDlg : public CDialog {
 public:
  enum { IDD = IDD_WYBOR_ZESTAWU };

  // pZestawy: the candidates; pstrWybranyZestaw receives the choice. Both are
  // the caller's and must outlive the dialog; only the string is written,
  // and only when DoModal answers IDOK. A null list counts as an empty one.
  CWyborZestawuDlg(CArray<CString, CString>* pZestawy, CString* pstrWybranyZestaw, CWnd* pParent = nullptr);
  ~CWyborZestawuDlg() override;

  CListBox m_listZestawy;
  CArray<CString, CString>* m_pZestawy;
  CString* m_pstrWybranyZestaw;

 protected:
  // Attaches m_listZestawy to the list box IDC_ZESTAWY; no data is exchanged.
  void DoDataExchange(CDataExchange* pDX) override;
  // Fills the list box with the candidates; nothing is selected.
  BOOL OnInitDialog() override;
  // With an entry selected: its text into the caller's string, and the
  // dialog ends with IDOK. Without: the message "Należy wybrać zestaw
  // danych." and the dialog stays open.
  void OnOK() override;

  DECLARE_MESSAGE_MAP()
};
