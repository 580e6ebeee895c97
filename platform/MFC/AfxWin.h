// Stands in for the window classes of the Microsoft Foundation Classes:
// CCmdTarget and message maps, CWnd (a C++ object bound to a window, whose
// messages go through its class's message map), dialog data exchange and the
// modeless CDialog made from a dialog template.
//
// A window bound to a CWnd (Attach, SubclassWindow, CreateEx, CDialog::Create)
// has its messages routed by AfxWndProc to CWnd::WindowProc: the message map
// of the object's class is searched, then the maps of its bases; what no map
// handles goes to the window's previous procedure (DefWindowProc). Everything
// runs on the windows' thread.
#pragma once

#include <type_traits>

#include "MFC/Afx.h"
#include "Windows/CommCtrl.h"

#pragma GCC visibility push(default)

#define afx_msg

class CCmdTarget;

// One message map row: a message (for WM_COMMAND and WM_NOTIFY also a
// notification code and a range of control ids) and the function that calls
// the handler. For WM_NOTIFY the handler's result goes to *result.
using AFX_PMSG = void (*)(CCmdTarget* target, WPARAM wParam, LPARAM lParam, LRESULT* result);

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;
  UINT nCode;
  UINT nID;
  UINT nLastID;
  AFX_PMSG pfn;  // null ends the rows
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();  // null for the first map
  const AFX_MSGMAP_ENTRY* lpEntries;
};

#define DECLARE_MESSAGE_MAP()                     \
 protected:                                       \
  static const AFX_MSGMAP* GetThisMessageMap();   \
  virtual const AFX_MSGMAP* GetMessageMap() const;

// The rows of a map come between BEGIN_MESSAGE_MAP and END_MESSAGE_MAP, in
// the order they are searched. Handlers are named as pointers to members
// (&Class::Handler).
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                    \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                              \
    using ThisClass = theClass;                                                   \
    using TheBaseClass = baseClass;                                               \
    static_assert(std::is_base_of_v<TheBaseClass, ThisClass>);                    \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                                     \
  {0, 0, 0, 0, nullptr}};                                                                     \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                                         \
  }

#define ON_WM_PAINT()                                                                       \
  {WM_PAINT, 0, 0, 0,                                                                       \
   [](CCmdTarget* target, WPARAM, LPARAM, LRESULT*) { static_cast<ThisClass*>(target)->OnPaint(); }},

#define ON_WM_CLOSE()                                                                       \
  {WM_CLOSE, 0, 0, 0,                                                                       \
   [](CCmdTarget* target, WPARAM, LPARAM, LRESULT*) { static_cast<ThisClass*>(target)->OnClose(); }},

// LRESULT Handler(WPARAM, LPARAM) for any message.
#define ON_MESSAGE(message, memberFxn)                                       \
  {static_cast<UINT>(message), 0, 0, 0,                                      \
   [](CCmdTarget* target, WPARAM wParam, LPARAM lParam, LRESULT* result) {   \
     LRESULT (ThisClass::*handler)(WPARAM, LPARAM) = memberFxn;              \
     *result = (static_cast<ThisClass*>(target)->*handler)(wParam, lParam);  \
   }},

// void Handler() for WM_COMMAND with a control id and a notification code.
#define ON_CONTROL(code, id, memberFxn)                                                           \
  {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id),              \
   [](CCmdTarget* target, WPARAM, LPARAM, LRESULT*) {                                              \
     void (ThisClass::*handler)() = memberFxn;                                                     \
     (static_cast<ThisClass*>(target)->*handler)();                                                \
   }},
#define ON_COMMAND(id, memberFxn) ON_CONTROL(0, id, memberFxn)
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)

// void Handler(NMHDR*, LRESULT*) for WM_NOTIFY with a code from a control id;
// the result starts at 0.
#define ON_NOTIFY(code, id, memberFxn)                                                            \
  {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id),               \
   [](CCmdTarget* target, WPARAM, LPARAM lParam, LRESULT* result) {                                \
     void (ThisClass::*handler)(NMHDR*, LRESULT*) = memberFxn;                                     \
     (static_cast<ThisClass*>(target)->*handler)(reinterpret_cast<NMHDR*>(lParam), result);        \
   }},

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
  DECLARE_MESSAGE_MAP()
};

class CWnd;

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

  BOOL m_bSaveAndValidate;  // FALSE: data to the controls; TRUE: from them
  CWnd* m_pDlgWnd;
};

class CWnd : public CCmdTarget {
  DECLARE_DYNAMIC(CWnd)
 public:
  CWnd();
  // Destroys a window still bound to the object.
  ~CWnd() override;

  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }

  // The object bound to a window, or else a temporary object that stands
  // for it, valid while the window lives; null for no window.
  static CWnd* FromHandle(HWND window);
  // The object bound to a window, or null.
  static CWnd* FromHandlePermanent(HWND window);

  // Binds the object to a window without routing its messages.
  BOOL Attach(HWND window);
  HWND Detach();
  // Binds the object and routes the window's messages through it; the
  // window's procedure becomes the previous procedure (DefWindowProc).
  BOOL SubclassWindow(HWND window);
  HWND UnsubclassWindow();

  // Creates a window (class null: a plain window) and subclasses it.
  virtual BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                        CWnd* parent, UINT id);
  virtual BOOL DestroyWindow();

  CWnd* GetDlgItem(int id) const;
  CWnd* GetParent() const;
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  BOOL ShowWindow(int command);
  BOOL IsWindowVisible() const;
  void GetWindowRect(LPRECT rect) const;
  void GetClientRect(LPRECT rect) const;
  // Exchanges data with the controls through DoDataExchange.
  BOOL UpdateData(BOOL saveAndValidate = TRUE);

  // The window procedure of every bound window.
  static LRESULT AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND m_hWnd = nullptr;

 protected:
  // The default handling of the message being handled now.
  LRESULT Default();
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Searches the message maps; FALSE when no row handles the message.
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual void DoDataExchange(CDataExchange* exchange);
  // After the window's last message; the object is already unbound.
  virtual void PostNcDestroy();

  afx_msg void OnPaint();
  afx_msg void OnClose();

  WNDPROC m_pfnSuper = nullptr;

  DECLARE_MESSAGE_MAP()
};

// Binds the dialog's control `id` to `control` (which then takes over the
// control's window) when it is not bound yet.
void DDX_Control(CDataExchange* exchange, int id, CWnd& control);

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)
 public:
  CDialog() = default;
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);
  ~CDialog() override;

  // Creates the modeless dialog from the registered template: the window and
  // its controls, hidden unless the template has WS_VISIBLE; OnInitDialog
  // runs during creation. FALSE when there is no such template or the object
  // has a window already.
  virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
  // UpdateData(FALSE); TRUE.
  virtual BOOL OnInitDialog();
  // Keeps the result and hides the modeless window.
  void EndDialog(int result);

 protected:
  // UpdateData(TRUE), then EndDialog(IDOK).
  virtual void OnOK();
  // EndDialog(IDCANCEL).
  virtual void OnCancel();

  LRESULT HandleInitDialog(WPARAM, LPARAM);
  static INT_PTR AfxDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  UINT m_nIDHelp = 0;  // the template id
  CWnd* m_pParentWnd = nullptr;

  DECLARE_MESSAGE_MAP()
};

#pragma GCC visibility pop
