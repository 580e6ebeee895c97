// A window class for the Win32 stand-in's tests whose procedure records every
// message it gets, and answers TVN_ITEMEXPANDINGW with a chosen result.
#pragma once

#include <vector>

#include "Windows/CommCtrl.h"

namespace QduTest {

struct Received {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  UINT code;      // WM_NOTIFY: the notification code
  UINT action;    // tree notifications: the action
  HTREEITEM item;  // tree notifications: itemNew
};

struct MessageLog {
  static inline std::vector<Received> received;
  static inline LRESULT expandingAnswer = 0;

  static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Received entry{window, message, wParam, lParam, 0, 0, nullptr};
    if (message == WM_NOTIFY) {
      auto header = reinterpret_cast<const NMHDR*>(lParam);
      entry.code = header->code;
      if (header->code == TVN_ITEMEXPANDINGW || header->code == TVN_SELCHANGEDW) {
        auto tree = reinterpret_cast<const NMTREEVIEWW*>(lParam);
        entry.action = tree->action;
        entry.item = tree->itemNew.hItem;
      }
    }
    received.push_back(entry);
    if (message == WM_NOTIFY && entry.code == TVN_ITEMEXPANDINGW) return expandingAnswer;
    return DefWindowProcW(window, message, wParam, lParam);
  }

  // The class "Recorder", registered once.
  static const wchar_t* ClassName() {
    static const bool registered = [] {
      WNDCLASSW recorder{0, &Procedure, nullptr, L"Recorder"};
      return RegisterClassW(&recorder) != 0;
    }();
    (void)registered;
    return L"Recorder";
  }

  static std::vector<Received> Of(UINT message) {
    std::vector<Received> found;
    for (const Received& entry : received)
      if (entry.message == message) found.push_back(entry);
    return found;
  }
};

}  // namespace QduTest
