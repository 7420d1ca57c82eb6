// List boxes: the list box window of the platform's window manager, which
// keeps the entries and the selection and answers the LB_ messages, and
// CListBox, the C++ object that wraps one. A list box with LBS_SORT keeps
// its entries in the user's alphabetical order, ignoring case: the collation
// of the user's locale (LC_ALL, LC_COLLATE or LANG of the environment), read
// when the window is created; the process's own locale plays no part.
// Entries that compare equal stay in the order in which they were added.
#pragma once

#include <vector>

#include <locale.h>

#include "platform/afx/cstring.h"
#include "platform/afx/types.h"
#include "platform/afx/wnd.h"

// List box messages. wParam carries an index, lParam a text.
constexpr UINT LB_ADDSTRING = 0x0180;    // lParam: text; answers its index
constexpr UINT LB_SETCURSEL = 0x0186;    // wParam: index, or -1 for none
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;      // wParam: index; lParam: buffer of LB_GETTEXTLEN + 1 bytes
constexpr UINT LB_GETTEXTLEN = 0x018A;   // wParam: index; answers bytes, without the terminator
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr LRESULT LB_ERR = -1;

namespace afx {

// Orders texts as the user's locale does, ignoring case. Texts are UTF-8.
class AFX_EXPORT UserCollation {
 public:
  // Reads the locale from the environment now; where it names no locale that
  // is installed, code point order is used.
  UserCollation();
  ~UserCollation();
  UserCollation(const UserCollation&) = delete;
  UserCollation& operator=(const UserCollation&) = delete;

  // Negative, 0 or positive as a sorts before, with or after b.
  int Compare(const CString& a, const CString& b) const;

 private:
  locale_t locale_ = nullptr;
};

class AFX_EXPORT ListBoxWindow : public Window {
 public:
  ListBoxWindow(int id, DWORD style);

  // LB_ADDSTRING, LB_SETCURSEL, LB_GETCURSEL, LB_GETTEXT, LB_GETTEXTLEN and
  // LB_GETCOUNT as on the platform: LB_ERR for an index outside the list or
  // a null text; LB_SETCURSEL with -1 clears the selection and answers
  // LB_ERR. Other messages go to Window::Proc.
  LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override;

  const std::vector<CString>& entries() const { return entries_; }
  // The selected index, -1 for none.
  int selection() const { return selection_; }

 private:
  LRESULT Add(const char* text);

  UserCollation collation_;
  std::vector<CString> entries_;
  int selection_ = -1;
};

}  // namespace afx

// The C++ object of a list box. Without a window (not attached yet, or after
// its dialog has gone) every query answers LB_ERR and changes nothing.
class AFX_EXPORT CListBox : public CWnd {
  DECLARE_DYNAMIC(CListBox)
 public:
  CListBox();
  ~CListBox() override;

  int GetCount() const;
  int GetCurSel() const;
  // Selects nSelect (-1: none); LB_ERR for an index outside the list, and for -1.
  int SetCurSel(int nSelect);
  // Length in bytes of entry nIndex, without the terminator; LB_ERR outside the list.
  int GetTextLen(int nIndex) const;
  // Copies entry nIndex with its terminator into lpszBuffer, which holds at
  // least GetTextLen(nIndex) + 1 bytes; its length, or LB_ERR.
  int GetText(int nIndex, LPTSTR lpszBuffer) const;
  // Entry nIndex into rString; rString is left as it was for an index
  // outside the list.
  void GetText(int nIndex, CString& rString) const;
  // Adds an entry (in its sorted place with LBS_SORT); its index, or LB_ERR.
  int AddString(LPCTSTR lpszItem);

 private:
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) const;
};
