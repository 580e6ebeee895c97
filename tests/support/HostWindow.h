// A host's top-level window for dialog tests: keeps every WM_USER + 5 that a
// dialog sends it, the message by which a dialog tells its parent that it was
// closed, and answers 7, a value the tests can recognise.
#pragma once

#include <functional>
#include <vector>

#include "MFC/AfxWin.h"

namespace QduTest {

// Internal to each test program's file that includes it, as its message map
// is defined here.
namespace {

class HostWindow : public CWnd {
 public:
  static constexpr UINT kClosedMessage = WM_USER + 5;
  static constexpr LRESULT kAnswer = 7;

  HostWindow() { CreateEx(0, nullptr, L"Host", WS_POPUP, RECT{100, 50, 900, 650}, nullptr, 0); }

  struct Received {
    WPARAM wParam;
    LPARAM lParam;
  };
  std::vector<Received> closedMessages;
  // What the host does on the message besides keeping it (deleting the
  // dialog, say); nothing when empty.
  std::function<void()> onClosed;

 protected:
  LRESULT OnDialogClosed(WPARAM wParam, LPARAM lParam) {
    closedMessages.push_back({wParam, lParam});
    if (onClosed) onClosed();
    return kAnswer;
  }

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(HostWindow, CWnd)
  ON_MESSAGE(kClosedMessage, &HostWindow::OnDialogClosed)
END_MESSAGE_MAP()

}  // namespace

}  // namespace QduTest
