/*
 * Fills a list box with the caller's folder texts when the dialog opens and, on OK, copies the
 * selected text back; OK without a selection only shows a message.
 */
#include "sales/wybor_zestawu_dlg.h"

#include "platform/afx/message_box.h"

BEGIN_MESSAGE_MAP(CWyborZestawuDlg, CDialog)
END_MESSAGE_MAP()

CWyborZestawuDlg::CWyborZestawuDlg(CArray<CString, CString>* pZestawy, CString* pstrWybranyZestaw, CWnd* pParent)
    : CDialog(IDD, pParent), m_pZestawy(pZestawy), m_pstrWybranyZestaw(pstrWybranyZestaw) {}

CWyborZestawuDlg::~CWyborZestawuDlg() = default;

void CWyborZestawuDlg::DoDataExchange(CDataExchange* pDX) { DDX_Control(pDX, IDC_ZESTAWY, m_listZestawy); }

BOOL CWyborZestawuDlg::OnInitDialog() {
  // The base call comes first: it runs DoDataExchange, which gives m_listZestawy the window handle
  // used below.
  CDialog::OnInitDialog();
  // The size is read again before each entry.
  for (int i = 0; m_pZestawy != nullptr && i < m_pZestawy->GetSize(); ++i) {
    SendMessageA(m_listZestawy.m_hWnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m_pZestawy->GetAt(i).GetString()));
  }
  return TRUE;
}

void CWyborZestawuDlg::OnOK() {
  LRESULT selected = SendMessageA(m_listZestawy.m_hWnd, LB_GETCURSEL, 0, 0);
  if (selected == LB_ERR) {
    AfxMessageBox("Należy wybrać zestaw danych.", MB_OK, 0);
    return;
  }
  // The index counts sorted entries, so the text is read from the list box and not from
  // m_pZestawy, whose order can differ.
  m_listZestawy.GetText(static_cast<int>(selected), *m_pstrWybranyZestaw);
  CDialog::OnOK();
}
