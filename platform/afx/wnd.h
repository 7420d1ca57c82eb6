// Windows and the objects that wrap them. There is no window system under
// this platform, so it keeps its own: an afx::Window is what the window
// manager knows of one window (class, identifier, text, style, parent,
// children) and answers the messages sent to it; a window handle (HWND) is a
// pointer to one. A C++ window object (CWnd and the classes derived from it)
// wraps at most one window through m_hWnd, as on the platform, and messages
// that the window does not answer itself go to that object's WindowProc,
// whose commands are looked up in the object's message map (CCmdTarget).
#pragma once

#include <memory>
#include <vector>

#include "platform/afx/cstring.h"
#include "platform/afx/object.h"
#include "platform/afx/types.h"

class CWnd;
class CDataExchange;

namespace afx {
class Window;
}  // namespace afx

using HWND = afx::Window*;

// Window messages and notification codes of the messages that this platform
// routes.
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT BM_CLICK = 0x00F5;
constexpr UINT CN_COMMAND = 0;   // a menu or accelerator command
constexpr UINT BN_CLICKED = 0;   // a button's notification, the same code
constexpr UINT LBN_SELCHANGE = 1;

constexpr WORD LOWORD(std::uintptr_t value) { return static_cast<WORD>(value & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }
constexpr WPARAM MAKEWPARAM(WORD low, WORD high) {
  return static_cast<WPARAM>(low) | (static_cast<WPARAM>(high) << 16);
}

// Sends a message to a window and returns its answer. A null handle, or the
// handle of a window that no longer exists, answers 0, as on the platform.
AFX_EXPORT LRESULT SendMessageA(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// Whether hWnd names a window that exists.
AFX_EXPORT BOOL IsWindow(HWND hWnd);
// The child window of hDlg with identifier nID (direct children only), or
// null.
AFX_EXPORT HWND GetDlgItem(HWND hDlg, int nID);

namespace afx {

// One window of the platform's window manager. A window owns its children
// and destroys them with itself; destroying a window detaches the C++ object
// that wraps it (its m_hWnd becomes null), as the platform does when a
// window goes. Windows are created by the code that shows them (the dialog
// builds one per control of its template).
class AFX_EXPORT Window {
 public:
  Window(CString class_name, int id, CString text, DWORD style);
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Answers a message. The default hands it to the wrapping object's
  // WindowProc, and answers 0 when there is none.
  virtual LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam);

  const CString& class_name() const { return class_name_; }
  int id() const { return id_; }
  const CString& text() const { return text_; }
  void set_text(const CString& text) { text_ = text; }
  DWORD style() const { return style_; }
  Window* parent() const { return parent_; }
  const std::vector<std::unique_ptr<Window>>& children() const { return children_; }
  // Takes child over as the last child (last in tab order); returns it.
  Window* AddChild(std::unique_ptr<Window> child);
  // The first direct child with that identifier, or null.
  Window* FindChild(int id) const;

  // The C++ object that wraps this window, or null.
  CWnd* wrapper() const { return wrapper_; }
  // Makes object the wrapper (its m_hWnd becomes this window). False when
  // another object wraps the window already or object wraps another window.
  bool Attach(CWnd* object);
  // Ends the wrapping; the object's m_hWnd becomes null.
  void Detach();

 private:
  CString class_name_;
  int id_;
  CString text_;
  DWORD style_;
  Window* parent_ = nullptr;
  std::vector<std::unique_ptr<Window>> children_;
  CWnd* wrapper_ = nullptr;
};

}  // namespace afx

// Message maps: the commands that a class handles, each entry naming a
// member function, and the map of the base class after them. The macros are
// used as on the platform:
//   class CMyDialog : public CDialog { ... DECLARE_MESSAGE_MAP() };
//   BEGIN_MESSAGE_MAP(CMyDialog, CDialog)
//     ON_COMMAND(IDC_SOMETHING, OnSomething)
//   END_MESSAGE_MAP()
// Only command handlers without arguments (ON_COMMAND) are supported.
class CCmdTarget;
using AFX_PMSG = void (CCmdTarget::*)();

enum AfxSig : UINT {
  AfxSig_end = 0,  // the end of a map's entries
  AfxSig_vv = 1,   // void handler()
};

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;
  UINT nCode;
  UINT nID;
  UINT nLastID;
  UINT nSig;
  AFX_PMSG pfn;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();  // null for the root of the chain
  const AFX_MSGMAP_ENTRY* lpEntries;
};

#define DECLARE_MESSAGE_MAP()                               \
 public:                                                    \
  static const AFX_MSGMAP* GetThisMessageMap();             \
  const AFX_MSGMAP* GetMessageMap() const override;         \
                                                            \
 protected:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                   \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                              \
    using ThisClass [[maybe_unused]] = theClass;                                 \
    using TheBaseClass = baseClass;                                              \
    static const AFX_MSGMAP_ENTRY kEntries[] = {

#define ON_COMMAND(id, memberFxn)                                   \
  {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(id), AfxSig_vv, \
   static_cast<AFX_PMSG>(&ThisClass::memberFxn)},

#define END_MESSAGE_MAP()                                                      \
  { 0, 0, 0, 0, AfxSig_end, nullptr }                                          \
  };                                                                           \
  static const AFX_MSGMAP kMap = {&TheBaseClass::GetThisMessageMap, &kEntries[0]}; \
  return &kMap;                                                                \
  }

// The root of every message map chain.
class AFX_EXPORT CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
 public:
  CCmdTarget() = default;
  ~CCmdTarget() override;

  // The map of the object's class (its base maps follow through
  // pfnGetBaseMap).
  virtual const AFX_MSGMAP* GetMessageMap() const;
  static const AFX_MSGMAP* GetThisMessageMap();

  // Runs the handler of command nID with notification nCode: the first entry
  // that matches, from the object's own map towards the root. FALSE when no
  // map has one.
  virtual BOOL OnCmdMsg(UINT nID, int nCode);
};

// The C++ object of a window. It is created before its window exists and
// is attached to one (SubclassWindow, or the dialog's creation for a
// dialog); its operations on a missing window answer as the platform does
// for a null handle.
class AFX_EXPORT CWnd : public CCmdTarget {
  DECLARE_DYNAMIC(CWnd)
 public:
  CWnd();
  // Detaches from the window, which stays.
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND GetSafeHwnd() const { return m_hWnd; }
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  // Attaches this object to hWnd. FALSE when hWnd is not a window, when
  // another object wraps it, or when this object wraps a window already.
  BOOL SubclassWindow(HWND hWnd);
  // Detaches this object and returns the window it wrapped (null if none).
  HWND UnsubclassWindow();
  // The window's text (a dialog's caption, a button's label); "" without a window.
  CString GetWindowText() const;

  // Runs DoDataExchange: bSaveAndValidate TRUE takes data from the controls,
  // FALSE puts it into them. FALSE when the object has no window or an
  // exchange failed (CUserException); other exceptions pass.
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

  HWND m_hWnd;

 protected:
  // Exchanges data between the controls and the object's members; nothing
  // here.
  virtual void DoDataExchange(CDataExchange* pDX);
  // Handles a message that reaches the object: WM_COMMAND goes to OnCommand;
  // everything else answers 0.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Routes WM_COMMAND through the message map (OnCmdMsg).
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

  friend class afx::Window;
};
