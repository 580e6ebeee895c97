// Windows of the Win32 stand-in: creation, destruction, dispatch, visibility,
// rectangles, texts and dialogs made from templates without the class library.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Recorder.h"
#include "Windows/DialogTemplate.h"
#include "Windows/Presentation.h"
#include "Windows/User.h"

namespace {

using namespace Win32StandIn;
using QduTest::MessageLog;

// Holds no window of its own: the tests make what they need through the two helpers and destroy it
// themselves. Both helpers use the recording class, so each message a window handles is logged in
// order.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override { MessageLog::received.clear(); }

  // The default style lacks WS_VISIBLE, so the window starts hidden. Its corner at (10, 20) is the
  // base of the rectangle sums in the placement test.
  HWND MakeTop(DWORD style = WS_POPUP) {
    return CreateWindowExW(0, MessageLog::ClassName(), L"top", style, 10, 20, 400, 300, nullptr, nullptr, nullptr,
                           nullptr);
  }
  // The position (5, 6) counts from the parent's corner, so nested children add up their offsets.
  HWND MakeChild(HWND parent, int id, DWORD style = WS_CHILD | WS_VISIBLE) {
    return CreateWindowExW(0, MessageLog::ClassName(), L"child", style, 5, 6, 50, 40, parent,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
  }
};

TEST_F(WindowTest, CreationNeedsARegisteredClassAndAParentForAChild) {
  EXPECT_EQ(CreateWindowExW(0, L"NoSuchClass", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(MakeChild(nullptr, 1), nullptr);
  WNDCLASSW again{0, &MessageLog::Procedure, nullptr, L"RECORDER"};
  // Makes sure that "Recorder" is registered before the same name is tried again in other letters.
  MessageLog::ClassName();
  EXPECT_EQ(RegisterClassW(&again), 0);  // names compare without case
  HWND button = CreateWindowExW(0, L"BUTTON", L"b", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  EXPECT_NE(button, nullptr);
  EXPECT_EQ(ClassName(button), L"BUTTON");
  DestroyWindow(button);
}

TEST_F(WindowTest, DestructionReachesChildrenAndLeavesStaleHandlesInert) {
  HWND top = MakeTop();
  HWND first = MakeChild(top, 1);
  HWND second = MakeChild(top, 2);
  // A window below first, so that destruction has to go down two levels; it does not appear among
  // the children of top.
  HWND grandchild = MakeChild(first, 3);
  EXPECT_EQ(Children(top), (std::vector<HWND>{first, second}));
  EXPECT_EQ(GetWindow(top, GW_CHILD), first);
  EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
  EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), nullptr);
  EXPECT_EQ(GetDlgItem(top, 2), second);
  EXPECT_EQ(GetDlgCtrlID(second), 2);

  std::vector<Change> changes;
  // The lambda writes to a local vector by reference, which works because first is destroyed
  // before the vector goes out of scope.
  SetObserver(first, [&](HWND, const ChangeEvent& event) { changes.push_back(event.change); });
  // Drops what creation logged, so that the log compared below holds destruction alone.
  MessageLog::received.clear();
  EXPECT_TRUE(DestroyWindow(top));
  // Each window hears WM_DESTROY before its children go, WM_NCDESTROY after.
  const struct {
    HWND window;
    UINT message;
  } expected[] = {{top, WM_DESTROY},     {first, WM_DESTROY},    {grandchild, WM_DESTROY}, {grandchild, WM_NCDESTROY},
                  {first, WM_NCDESTROY}, {second, WM_DESTROY},   {second, WM_NCDESTROY},   {top, WM_NCDESTROY}};
  // Ends the test on a length mismatch, since the loop indexes both sequences together.
  ASSERT_EQ(MessageLog::received.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(MessageLog::received[i].window, expected[i].window);
    EXPECT_EQ(MessageLog::received[i].message, expected[i].message);
  }
  // The observer hears of the destruction once, although the window itself gets two messages.
  EXPECT_EQ(changes, std::vector<Change>{Change::Destroying});

  for (HWND gone : {top, first, second, grandchild}) {
    EXPECT_FALSE(IsWindow(gone));
    RECT rect{};
    EXPECT_FALSE(GetWindowRect(gone, &rect));
    // A message to a dead handle returns 0 and reaches no procedure, as the empty WM_USER log
    // after the loop confirms.
    EXPECT_EQ(SendMessageW(gone, WM_USER, 0, 0), 0);
    EXPECT_FALSE(DestroyWindow(gone));
    EXPECT_FALSE(SetObserver(gone, [](HWND, const ChangeEvent&) {}));
  }
  EXPECT_TRUE(MessageLog::Of(WM_USER).empty());
  // No later window takes a destroyed window's handle.
  std::set<HWND> old{top, first, second, grandchild};
  // Each new window is destroyed at once, so several rounds of creation get the chance to bring an
  // old handle back.
  for (int i = 0; i < 8; ++i) {
    HWND fresh = MakeTop();
    EXPECT_EQ(old.count(fresh), 0u);
    DestroyWindow(fresh);
  }
}

TEST_F(WindowTest, DispatchGoesThroughTheCurrentProcedure) {
  HWND top = MakeTop();
  // Static because a lambda that converts to a plain window procedure cannot capture; it has to
  // reach the old procedure and the counter without locals.
  static WNDPROC previous;
  static int replacedCalls;
  replacedCalls = 0;
  // SetWindowLongPtrW returns the procedure it replaces, which the new one needs in order to pass
  // messages on. The unary plus turns the lambda into a function pointer that can be cast.
  previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
      top, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        ++replacedCalls;
        return message == WM_USER ? LRESULT{11} : CallWindowProcW(previous, window, message, wParam, lParam);
      })));
  EXPECT_EQ(previous, &MessageLog::Procedure);
  // The new procedure answers WM_USER itself, so the recorder never sees it. The next message is
  // passed on, logged, and gets 0 from the default handling.
  EXPECT_EQ(SendMessageW(top, WM_USER, 1, 2), 11);
  EXPECT_EQ(SendMessageW(top, WM_USER + 1, 3, 4), 0);
  EXPECT_EQ(replacedCalls, 2);
  ASSERT_EQ(MessageLog::received.size(), 1u);  // only what the new procedure passed on
  EXPECT_EQ(MessageLog::received[0].message, WM_USER + 1u);
  EXPECT_EQ(MessageLog::received[0].wParam, 3u);
  EXPECT_EQ(MessageLog::received[0].lParam, 4);

  // The default close of a plain window destroys it.
  SendMessageW(top, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(top));
}

TEST_F(WindowTest, ChildrenAreVisibleOnlyWithTheirParentAndPlacedFromIt) {
  HWND top = MakeTop();
  HWND child = MakeChild(top, 1);
  HWND hidden = MakeChild(top, 2, WS_CHILD);
  EXPECT_FALSE(IsWindowVisible(top));
  // The child has WS_VISIBLE itself but counts as hidden while its parent is.
  EXPECT_FALSE(IsWindowVisible(child));
  // ShowWindow returns whether the window was visible before the call, not whether it worked.
  EXPECT_FALSE(ShowWindow(top, SW_SHOW));
  EXPECT_TRUE(IsWindowVisible(child));
  EXPECT_FALSE(IsWindowVisible(hidden));
  EXPECT_TRUE(ShowWindow(top, SW_SHOWNORMAL));  // visible before

  HWND grandchild = MakeChild(child, 3);
  RECT rect{};
  ASSERT_TRUE(GetWindowRect(grandchild, &rect));
  // The offsets of top, child and grandchild add up to (20, 32); width 50 and height 40 then give
  // 70 and 72.
  EXPECT_EQ(rect.left, 10 + 5 + 5);
  EXPECT_EQ(rect.top, 20 + 6 + 6);
  EXPECT_EQ(rect.right, 20 + 50);
  EXPECT_EQ(rect.bottom, 32 + 40);
  ASSERT_TRUE(GetClientRect(top, &rect));
  // The client rectangle starts at zero and spans the full 400 by 300, so no frame is taken off.
  EXPECT_EQ(rect.right, 400);
  EXPECT_EQ(rect.bottom, 300);
  DestroyWindow(top);
}

TEST_F(WindowTest, TextIsCutToTheCallersBuffer) {
  HWND top = MakeTop();
  int changes = 0;
  // The comparison adds 1 for a text change and 0 for any other event.
  SetObserver(top, [&](HWND, const ChangeEvent& event) { changes += event.change == Change::TextChanged; });
  EXPECT_TRUE(SetWindowTextW(top, L"Scene Graph Browser"));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(GetWindowTextLengthW(top), 19);
  wchar_t buffer[6];
  EXPECT_EQ(GetWindowTextW(top, buffer, 6), 5);
  EXPECT_STREQ(buffer, L"Scene");
  // A buffer size of 0 copies nothing and returns 0.
  EXPECT_EQ(GetWindowTextW(top, buffer, 0), 0);
  EXPECT_EQ(Text(top), L"Scene Graph Browser");
  DestroyWindow(top);
}

// 7 * 6 / 4 is 10.5 and gives 11, and the negative case mirrors it to -11; 5 * 13 / 8 is 8.125 and
// gives 8. A zero denominator gives -1, and so does 2^30 * 4 / 2, because 2^31 does not fit an
// int.
TEST(MulDivTest, RoundsHalvesAwayFromZero) {
  const struct {
    int number, numerator, denominator, result;
  } cases[] = {
      {7, 6, 4, 11},   {-7, 6, 4, -11}, {5, 13, 8, 8},  {3, 13, 8, 5},     {-3, 13, 8, -5},
      {4, 6, 4, 6},    {3, 1, -2, -2},  {1, 1, 0, -1},  {0, 13, 8, 0},     {1 << 30, 4, 2, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.number) + " * " + std::to_string(c.numerator) + " / " + std::to_string(c.denominator));
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.result);
  }
}

TEST(DialogUnitsTest, BaseUnitsFollowTheTemplateFont) {
  const struct {
    const char* name;
    DWORD style;
    WORD points;
    BaseUnits base;
  } cases[] = {
      {"MS Shell Dlg 8", DS_SETFONT, 8, {6, 13}},
      {"9 points", DS_SETFONT, 9, {7, 15}},    // 6.75, 14.625
      {"10 points", DS_SETFONT, 10, {8, 16}},  // 7.5, 16.25
      {"12 points", DS_SETFONT, 12, {9, 20}},  // 9, 19.5
      {"system font", 0, 8, {8, 16}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DialogTemplate dialog;
    dialog.style = c.style;
    dialog.font.pointSize = c.points;
    BaseUnits base = DialogBaseUnits(dialog);
    EXPECT_EQ(base.x, c.base.x);
    EXPECT_EQ(base.y, c.base.y);
  }
}

// A dialog procedure that records what it gets; it ends the dialog on its
// cancel command and leaves everything else to the default handling.
std::vector<std::pair<UINT, WPARAM>> gDialogMessages;
// These globals carry what the procedure saw during WM_INITDIALOG out to the test, since a dialog
// procedure has no other link to it.
LPARAM gInitParam;
bool gVisibleDuringInit;
bool gControlsDuringInit;

INT_PTR RecordingDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  gDialogMessages.emplace_back(message, wParam);
  if (message == WM_INITDIALOG) {
    gInitParam = lParam;
    gVisibleDuringInit = IsWindowVisible(dialog);
    gControlsDuringInit = GetDlgItem(dialog, 11) && GetDlgItem(dialog, 12);
    // TRUE leaves the initial focus to the control named in wParam.
    return TRUE;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
    // EndDialog hides this modeless dialog but does not destroy it; the test that made it still
    // has to call DestroyWindow.
    EndDialog(dialog, IDCANCEL);
    return TRUE;
  }
  return FALSE;
}

// Registers one template before each test. Its positions and sizes are dialog units, which become
// pixels only through the base units of its 9-point font.
class TemplateDialogTest : public ::testing::Test {
 protected:
  static constexpr WORD kId = 9100;
  void SetUp() override {
    gDialogMessages.clear();
    DialogTemplate dialog;
    dialog.id = kId;
    dialog.caption = L"Nine points";
    dialog.font = {L"MS Shell Dlg", 9, 400, false, 1};
    dialog.x = 4;
    dialog.y = 8;
    dialog.cx = 200;
    dialog.cy = 100;
    dialog.style = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_VISIBLE;
    // Only the list has WS_TABSTOP, which makes it the control handed to WM_INITDIALOG. The third
    // item names a class that does not exist, to show that creation goes on without it.
    dialog.items = {{11, L"button", L"Check", 4, 8, 40, 10, BS_AUTOCHECKBOX | WS_CHILD | WS_VISIBLE},
                    {12, L"SysListView32", L"", 50, 8, 100, 80, LVS_REPORT | WS_CHILD | WS_VISIBLE | WS_TABSTOP},
                    {13, L"NoSuchClass", L"", 0, 0, 1, 1, WS_CHILD}};
    // Registering under the same number replaces the entry, so a caption changed by one test is
    // put back for the next.
    RegisterDialogTemplate(dialog);
  }
};

TEST_F(TemplateDialogTest, DialogIsBuiltFromItsTemplateThenInitialised) {
  HWND dialog = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(kId), nullptr, &RecordingDialog, 77);
  ASSERT_NE(dialog, nullptr);
  ASSERT_FALSE(gDialogMessages.empty());
  EXPECT_EQ(gDialogMessages[0].first, WM_INITDIALOG);
  EXPECT_EQ(gDialogMessages[0].second, reinterpret_cast<WPARAM>(GetDlgItem(dialog, 12)));  // first tab stop
  EXPECT_EQ(gInitParam, 77);
  EXPECT_TRUE(gControlsDuringInit);
  EXPECT_FALSE(gVisibleDuringInit);  // WS_VISIBLE shows it only after initialisation
  EXPECT_TRUE(IsWindowVisible(dialog));
  EXPECT_EQ(Text(dialog), L"Nine points");
  EXPECT_EQ(ClassName(dialog), L"#32770");
  EXPECT_EQ(Children(dialog).size(), 2u);  // a control of an unknown class is left out

  // 9 points: base units 7 x 15; the edges (4, 8) to (204, 108) convert on
  // their own to 7, 15 to 357, 202.5 -> 203.
  RECT rect{};
  GetWindowRect(dialog, &rect);
  EXPECT_EQ(rect.left, 7);
  EXPECT_EQ(rect.top, 15);
  EXPECT_EQ(rect.right, 357);
  EXPECT_EQ(rect.bottom, 203);
  // The list's template rectangle given as edges: 50 + 100 is 150 and 8 + 80 is 88.
  RECT units{50, 8, 150, 88};
  ASSERT_TRUE(MapDialogRect(dialog, &units));
  RECT list{};
  GetWindowRect(GetDlgItem(dialog, 12), &list);
  // The window rectangles are in screen coordinates, so the dialog's corner is subtracted before
  // comparing with the mapped units.
  EXPECT_EQ(list.left - rect.left, units.left);
  EXPECT_EQ(list.right - rect.left, units.right);
  EXPECT_EQ(list.top - rect.top, units.top);
  EXPECT_EQ(list.bottom - rect.top, units.bottom);
  // Horizontal units are quarters of the base width, 50 * 7 / 4; vertical ones are eighths of the
  // base height, 88 * 15 / 8 = 165.
  EXPECT_EQ(units.left, 88);   // 87.5
  EXPECT_EQ(units.bottom, 165);

  // The close box becomes the cancel command, which the procedure ends the dialog with.
  gDialogMessages.clear();
  Close(dialog);
  // The procedure returns FALSE for WM_CLOSE, the default handling then sends the cancel command,
  // and the procedure ends the dialog on that.
  const std::vector<std::pair<UINT, WPARAM>> expected = {{WM_CLOSE, 0}, {WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED)}};
  EXPECT_EQ(gDialogMessages, expected);
  EXPECT_FALSE(IsWindowVisible(dialog));
  EXPECT_TRUE(IsWindow(dialog));
  EXPECT_FALSE(EndDialog(GetDlgItem(dialog, 11), 0));  // no dialog
  DestroyWindow(dialog);
}

TEST_F(TemplateDialogTest, RegistrationReplacesAndOnlyNumberedTemplatesAreFound) {
  // Works on a copy, so the registered template changes only through the registration below.
  DialogTemplate replacement = *FindDialogTemplate(kId);
  replacement.caption = L"Replaced";
  // False means that the number was already taken; the new template is stored all the same, as the
  // next line shows.
  EXPECT_FALSE(RegisterDialogTemplate(replacement));
  EXPECT_EQ(FindDialogTemplate(kId)->caption, L"Replaced");
  EXPECT_EQ(FindDialogTemplate(9199), nullptr);
  EXPECT_EQ(CreateDialogParamW(nullptr, MAKEINTRESOURCEW(9199), nullptr, &RecordingDialog, 0), nullptr);
  EXPECT_EQ(CreateDialogParamW(nullptr, L"named", nullptr, &RecordingDialog, 0), nullptr);
  HWND dialog = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(kId), nullptr, &RecordingDialog, 0);
  EXPECT_EQ(Text(dialog), L"Replaced");
  EXPECT_EQ(DialogTemplateId(dialog), kId);
  DestroyWindow(dialog);
}

}  // namespace
