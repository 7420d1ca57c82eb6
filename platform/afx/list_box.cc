/*
 * Keeps the entries and selection of a list box and serves them by message. A CListBox call
 * becomes an LB_ message in Send and reaches ListBoxWindow::Proc, which reads or changes the
 * entries and passes back an index, a length or LB_ERR. With LBS_SORT, new texts are placed by
 * UserCollation, which compares them as case-folded wide characters. Entries are sorted only as
 * they are inserted, so each insertion relies on the order left by the earlier ones.
 */
#include "platform/afx/list_box.h"

#include <wchar.h>
#include <wctype.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/afx/resources.h"
#include "platform/afx/utf8.h"

namespace afx {
namespace {

constexpr wchar_t kReplacement = 0xFFFD;

// UTF-8 to wide characters (UCS-4 on this platform). A byte that starts no
// valid sequence becomes U+FFFD, so that damaged text still sorts.
std::wstring Widen(const std::string& text) {
  std::wstring out;
  out.reserve(text.size());
  std::string_view rest(text);
  while (!rest.empty()) {
    const Utf8Char c = DecodeUtf8(rest);
    out.push_back(c.length == 0 ? kReplacement : static_cast<wchar_t>(c.code_point));
    // An invalid byte has length 0, so one byte is skipped to keep the loop moving: an "a", a
    // stray byte and a "b" become three wide characters.
    rest.remove_prefix(c.length == 0 ? 1 : c.length);
  }
  return out;
}

}  // namespace

UserCollation::UserCollation() {
  // Case folding for all of Unicode, whatever LC_CTYPE the user has; the
  // order itself is the user's LC_COLLATE.
  locale_t base = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  if (base == nullptr) base = newlocale(LC_CTYPE_MASK, "C", nullptr);
  if (base == nullptr) return;
  // On success newlocale takes over base, which must not be used or freed afterwards. On failure
  // base is untouched, so it can serve the second attempt and is freed here only when both fail.
  locale_t user = newlocale(LC_COLLATE_MASK, "", base);
  if (user == nullptr) user = newlocale(LC_COLLATE_MASK, "C", base);
  if (user == nullptr) {
    freelocale(base);
    return;
  }
  locale_ = user;
}

UserCollation::~UserCollation() {
  if (locale_ != nullptr) freelocale(locale_);
}

int UserCollation::Compare(const CString& a, const CString& b) const {
  std::wstring wa = Widen(a.str());
  std::wstring wb = Widen(b.str());
  // Without a locale object the folded texts are compared by character value alone.
  if (locale_ == nullptr) {
    for (wchar_t& c : wa) c = static_cast<wchar_t>(towlower(static_cast<wint_t>(c)));
    for (wchar_t& c : wb) c = static_cast<wchar_t>(towlower(static_cast<wint_t>(c)));
    return wa.compare(wb);
  }
  for (wchar_t& c : wa) c = static_cast<wchar_t>(towlower_l(static_cast<wint_t>(c), locale_));
  for (wchar_t& c : wb) c = static_cast<wchar_t>(towlower_l(static_cast<wint_t>(c), locale_));
  return wcscoll_l(wa.c_str(), wb.c_str(), locale_);
}

ListBoxWindow::ListBoxWindow(int id, DWORD style) : Window("LISTBOX", id, "", style) {}

LRESULT ListBoxWindow::Add(const char* text) {
  if (text == nullptr) return LB_ERR;
  CString entry(text);
  auto where = entries_.end();
  if ((style() & LBS_SORT) != 0) {
    // After the entries that sort with or before it.
    where = std::upper_bound(entries_.begin(), entries_.end(), entry,
                             [this](const CString& x, const CString& y) { return collation_.Compare(x, y) < 0; });
  }
  // The index is taken before the insertion, which invalidates the iterator.
  int index = static_cast<int>(where - entries_.begin());
  entries_.insert(where, entry);
  // The selection stays on its entry.
  if (selection_ >= index) ++selection_;
  return index;
}

LRESULT ListBoxWindow::Proc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Read as signed, so that a wParam made from -1 is recognised as -1 and fails the range test.
  const auto index = static_cast<std::intptr_t>(wParam);
  const bool in_list = index >= 0 && index < static_cast<std::intptr_t>(entries_.size());
  switch (message) {
    case LB_ADDSTRING:
      return Add(reinterpret_cast<const char*>(lParam));
    case LB_GETCOUNT:
      return static_cast<LRESULT>(entries_.size());
    case LB_GETCURSEL:
      return selection_ >= 0 ? selection_ : LB_ERR;
    case LB_SETCURSEL:
      if (index == -1) {
        selection_ = -1;
        return LB_ERR;
      }
      // An index outside the list leaves the current selection alone, unlike -1.
      if (!in_list) return LB_ERR;
      selection_ = static_cast<int>(index);
      return selection_;
    case LB_GETTEXTLEN:
      return in_list ? entries_[static_cast<std::size_t>(index)].GetLength() : LB_ERR;
    case LB_GETTEXT: {
      char* buffer = reinterpret_cast<char*>(lParam);
      if (!in_list || buffer == nullptr) return LB_ERR;
      const CString& entry = entries_[static_cast<std::size_t>(index)];
      // The size of the buffer is not known here; the caller must have room for the length plus
      // the terminator.
      std::copy_n(entry.GetString(), entry.GetLength() + 1, buffer);
      return entry.GetLength();
    }
    default:
      return Window::Proc(message, wParam, lParam);
  }
}

}  // namespace afx

IMPLEMENT_DYNAMIC(CListBox, CWnd)

CListBox::CListBox() = default;

CListBox::~CListBox() = default;

LRESULT CListBox::Send(UINT message, WPARAM wParam, LPARAM lParam) const {
  // Checked on every call, since the window may be gone while this object lives on.
  if (!IsWindow(m_hWnd)) return LB_ERR;
  return SendMessageA(m_hWnd, message, wParam, lParam);
}

int CListBox::GetCount() const { return static_cast<int>(Send(LB_GETCOUNT, 0, 0)); }

int CListBox::GetCurSel() const { return static_cast<int>(Send(LB_GETCURSEL, 0, 0)); }

int CListBox::SetCurSel(int nSelect) {
  return static_cast<int>(Send(LB_SETCURSEL, static_cast<WPARAM>(static_cast<std::intptr_t>(nSelect)), 0));
}

int CListBox::GetTextLen(int nIndex) const {
  return static_cast<int>(Send(LB_GETTEXTLEN, static_cast<WPARAM>(static_cast<std::intptr_t>(nIndex)), 0));
}

int CListBox::GetText(int nIndex, LPTSTR lpszBuffer) const {
  return static_cast<int>(Send(LB_GETTEXT, static_cast<WPARAM>(static_cast<std::intptr_t>(nIndex)),
                               reinterpret_cast<LPARAM>(lpszBuffer)));
}

void CListBox::GetText(int nIndex, CString& rString) const {
  int length = GetTextLen(nIndex);
  if (length < 0) return;
  CString text;
  char* buffer = text.GetBuffer(length);
  int copied = GetText(nIndex, buffer);
  // The text is built in a local string and assigned only after a successful copy, so a failure at
  // either step leaves rString unchanged. An empty entry has length 0 and does replace it.
  text.ReleaseBuffer(copied < 0 ? 0 : copied);
  if (copied >= 0) rString = text;
}

int CListBox::AddString(LPCTSTR lpszItem) {
  // A null text is passed on as 0 and refused by ListBoxWindow::Add.
  return static_cast<int>(Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszItem)));
}
