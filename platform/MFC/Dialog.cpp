// CDialog: a modeless dialog created from a registered template, bound to
// its object before WM_INITDIALOG so that initialisation runs through the
// message map, and ended by the OK and cancel commands.
#include "MFC/AfxWin.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
  ON_COMMAND(IDOK, &CDialog::OnOK)
  ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDHelp(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() = default;

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  if (m_hWnd) return FALSE;
  m_nIDHelp = templateId;
  m_pParentWnd = parent;
  HWND window = ::CreateDialogParamW(nullptr, MAKEINTRESOURCEW(static_cast<WORD>(templateId)),
                                     parent ? parent->m_hWnd : nullptr, &CDialog::AfxDlgProc,
                                     reinterpret_cast<LPARAM>(this));
  if (window && window != m_hWnd) {
    ::DestroyWindow(window);  // made, but not bound to this object
    return FALSE;
  }
  return window != nullptr;
}

// The dialog procedure of every CDialog: on WM_INITDIALOG it binds the object
// that CreateDialogParamW carries to the new window, after which every
// message, this one too, goes through the object; the dialog class hands the
// rest to its default handling.
INT_PTR CDialog::AfxDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_INITDIALOG || FromHandlePermanent(window)) return FALSE;
  auto dialog = reinterpret_cast<CDialog*>(lParam);
  if (!dialog || !dialog->SubclassWindow(window)) return FALSE;
  return AfxWndProc(window, message, wParam, lParam);
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::EndDialog(int result) { ::EndDialog(m_hWnd, result); }

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }
