/*
 * Keeps the set of existing windows, the tree they form and the route of a message from a handle
 * to a handler. SendMessageA checks the handle against the set and calls the window's Proc, which
 * by default passes the message to the wrapper's WindowProc; from there WM_COMMAND goes through
 * OnCommand to the search of the message maps in OnCmdMsg. Window::wrapper_ and CWnd::m_hWnd point
 * at each other: Attach sets both, Detach clears both, and the destructor of either side breaks
 * the link.
 */
#include "platform/afx/wnd.h"

#include <unordered_set>
#include <utility>

#include "platform/afx/data_exchange.h"
#include "platform/afx/exception.h"

namespace afx {
namespace {

// Every window that exists, so that a message to a handle of a destroyed
// window is answered with 0 instead of reaching freed memory. The library
// runs on one thread; so does its window manager.
std::unordered_set<const Window*>& LiveWindows() {
  static std::unordered_set<const Window*> live;
  return live;
}

}  // namespace

Window::Window(CString class_name, int id, CString text, DWORD style)
    : class_name_(std::move(class_name)), id_(id), text_(std::move(text)), style_(style) {
  LiveWindows().insert(this);
}

Window::~Window() {
  // Children go first, as the platform destroys a window's children before it.
  while (!children_.empty()) children_.pop_back();
  // Clears the wrapper's m_hWnd, so an object that outlives its window is left with a null handle
  // and not a dangling one.
  Detach();
  LiveWindows().erase(this);
}

LRESULT Window::Proc(UINT message, WPARAM wParam, LPARAM lParam) {
  return wrapper_ != nullptr ? wrapper_->WindowProc(message, wParam, lParam) : 0;
}

Window* Window::AddChild(std::unique_ptr<Window> child) {
  child->parent_ = this;
  children_.push_back(std::move(child));
  // The vector holds pointers, so this address stays valid when later children make it grow.
  return children_.back().get();
}

Window* Window::FindChild(int id) const {
  for (const auto& child : children_) {
    if (child->id() == id) return child.get();
  }
  return nullptr;
}

bool Window::Attach(CWnd* object) {
  // Keeps the link one to one: a second Attach fails even for the same pair, and neither side
  // changes.
  if (object == nullptr || wrapper_ != nullptr || object->m_hWnd != nullptr) return false;
  wrapper_ = object;
  object->m_hWnd = this;
  return true;
}

void Window::Detach() {
  if (wrapper_ == nullptr) return;
  wrapper_->m_hWnd = nullptr;
  wrapper_ = nullptr;
}

}  // namespace afx

LRESULT SendMessageA(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsWindow(hWnd)) return 0;
  return hWnd->Proc(message, wParam, lParam);
}

BOOL IsWindow(HWND hWnd) {
  return hWnd != nullptr && afx::LiveWindows().count(hWnd) != 0 ? TRUE : FALSE;
}

HWND GetDlgItem(HWND hDlg, int nID) { return IsWindow(hDlg) ? hDlg->FindChild(nID) : nullptr; }

// CCmdTarget

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

CCmdTarget::~CCmdTarget() = default;

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY kEntries[] = {{0, 0, 0, 0, AfxSig_end, nullptr}};
  static const AFX_MSGMAP kMap = {nullptr, &kEntries[0]};
  return &kMap;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode) {
  for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
       map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->nSig != AfxSig_end; ++entry) {
      // ON_COMMAND gives nID and nLastID the same value, so its range is a single identifier.
      if (entry->nMessage == WM_COMMAND && entry->nCode == static_cast<UINT>(nCode) &&
          nID >= entry->nID && nID <= entry->nLastID) {
        (this->*(entry->pfn))();
        // The first match ends the search, so a derived class's entry hides one for the same
        // command in its base.
        return TRUE;
      }
    }
  }
  return FALSE;
}

// CWnd

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::CWnd() : m_hWnd(nullptr) {}

CWnd::~CWnd() { UnsubclassWindow(); }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
  if (!IsWindow(hWnd)) return FALSE;
  return hWnd->Attach(this) ? TRUE : FALSE;
}

HWND CWnd::UnsubclassWindow() {
  HWND hWnd = m_hWnd;
  // IsWindow comes first because wrapper() reads the window's memory. The wrapper test leaves
  // alone a window that another object wraps, since m_hWnd is public and can be set without
  // Attach.
  if (IsWindow(hWnd) && hWnd->wrapper() == this) hWnd->Detach();
  m_hWnd = nullptr;
  return hWnd;
}

CString CWnd::GetWindowText() const { return IsWindow(m_hWnd) ? m_hWnd->text() : CString(); }

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
  if (!IsWindow(m_hWnd)) return FALSE;
  CDataExchange dx(this, bSaveAndValidate);
  try {
    DoDataExchange(&dx);
  } catch (CUserException* e) {
    // The exception arrives as a pointer, so the catcher has to release it.
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) return OnCommand(wParam, lParam);
  return 0;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) {
  // The low word is the identifier and the high word the notification: 0x00010005 is command 5
  // with code 1. A button click has code 0, equal to CN_COMMAND, so ON_COMMAND entries catch it
  // too.
  return OnCmdMsg(LOWORD(wParam), static_cast<int>(HIWORD(wParam)));
}
