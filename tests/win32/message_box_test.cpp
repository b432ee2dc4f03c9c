// The real boxes, opened with MessageBoxW and read back from another thread
// as a user meets them: title, text with its second paragraph, icon,
// buttons with their captions, the default button, the owner held still,
// and a width that shows the whole title. Needs a display (under wine: an X
// server).
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "engine/CloseQuestion.h"
#include "win32/Wide.h"
#include "win32/WindowsMessageBox.h"

namespace vk::win32 {
namespace {

// What the user sees of an open box.
struct SeenBox {
  bool found = false;
  std::wstring text;
  std::wstring yes;
  std::wstring no;
  int default_button = 0;  // the push button drawn as the default
  HICON icon = nullptr;
  int width = 0;
  bool owner_disabled = false;
};

// The text of a box is the static control of this identifier.
constexpr int kBoxTextId = 0xFFFF;
// In place of a button's identifier: Enter on the button that has the focus.
constexpr int kPressEnter = 0;

BOOL CALLBACK FindIcon(HWND child, LPARAM found) {
  const LONG style = GetWindowLongW(child, GWL_STYLE);
  if ((style & SS_TYPEMASK) != SS_ICON || !IsWindowVisible(child)) return TRUE;
  *reinterpret_cast<HICON*>(found) =
      reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
  return FALSE;
}

std::wstring ItemText(HWND box, int id) {
  wchar_t text[512] = {};
  GetDlgItemTextW(box, id, text, 512);
  return text;
}

// Waits for the box titled `title`, reads it, then presses `press`.
SeenBox ReadAndPress(const std::wstring& title, HWND owner, int press) {
  SeenBox seen;
  HWND box = nullptr;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (box == nullptr && std::chrono::steady_clock::now() < give_up) {
    box = FindWindowW(L"#32770", title.c_str());
    if (box == nullptr || !IsWindowVisible(box)) {
      box = nullptr;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  if (box == nullptr) return seen;
  seen.found = true;
  seen.text = ItemText(box, kBoxTextId);
  seen.yes = ItemText(box, IDYES);
  seen.no = ItemText(box, IDNO);
  for (int id : {IDOK, IDYES, IDNO}) {
    HWND button = GetDlgItem(box, id);
    if (button != nullptr && (GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
      seen.default_button = id;
  }
  EnumChildWindows(box, &FindIcon, reinterpret_cast<LPARAM>(&seen.icon));
  RECT bounds{};
  GetWindowRect(box, &bounds);
  seen.width = bounds.right - bounds.left;
  seen.owner_disabled = owner != nullptr && !IsWindowEnabled(owner);
  if (press == kPressEnter) {
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    GetGUIThreadInfo(GetWindowThreadProcessId(box, nullptr), &gui);
    PostMessageW(gui.hwndFocus, WM_KEYDOWN, VK_RETURN, 0);
  } else {
    PostMessageW(box, WM_COMMAND, press, 0);
  }
  return seen;
}

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    owner_ = CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                             100, nullptr, nullptr, nullptr, nullptr);
    boxes_.Attach(owner_, [](UiTask) {});
  }
  void TearDown() override { DestroyWindow(owner_); }

  // Shows `message` while another thread reads the box and presses `press`.
  SeenBox Show(const Message& message, int press = IDOK) {
    auto seen = std::async(std::launch::async, ReadAndPress, Widen(message.title), owner_, press);
    boxes_.Show(message);
    return seen.get();
  }
  std::pair<bool, SeenBox> Ask(const Message& question, int press) {
    auto seen = std::async(std::launch::async, ReadAndPress, Widen(question.title), owner_, press);
    const bool answer = boxes_.Ask(question);
    return {answer, seen.get()};
  }

  HWND owner_ = nullptr;
  WindowsMessageBox boxes_;
};

TEST_F(MessageBoxTest, EachStyleGetsItsIconAndTheDetailAsSecondParagraph) {
  struct Row {
    Message message;
    LPCWSTR icon;  // nullptr: none
  };
  const Row rows[] = {
      {{"Erase failed.", "NG", kExclamationMessage, "Nothing answered on COM5."}, IDI_EXCLAMATION},
      {{"File Open Error", "ERROR", kStopMessage, "gone.s28\nThe file is missing."}, IDI_HAND},
      {{"Completed.", "OK", kPlainMessage}, nullptr},
  };
  for (const Row& row : rows) {
    const SeenBox seen = Show(row.message);
    ASSERT_TRUE(seen.found) << row.message.title;
    std::string expected = row.message.text;
    if (!row.message.detail.empty()) expected += "\n\n" + row.message.detail;
    EXPECT_EQ(Narrow(seen.text), expected);
    EXPECT_TRUE(seen.owner_disabled) << "the box is modal to its window";
    if (row.icon == nullptr) {
      EXPECT_EQ(seen.icon, nullptr) << row.message.title;
    } else {
      EXPECT_EQ(seen.icon, LoadIconW(nullptr, row.icon)) << row.message.title;
    }
  }
  EXPECT_TRUE(IsWindowEnabled(owner_));
}

// "3" under "CHECK SUM" would make a box too narrow for its title.
TEST_F(MessageBoxTest, AShortTextLeavesTheTitleWhole) {
  const SeenBox seen = Show({"3", "CHECK SUM", kPlainMessage});
  ASSERT_TRUE(seen.found);
  EXPECT_GE(seen.width, 160);
}

TEST_F(MessageBoxTest, QuestionsNameTheirAnswersAndDefaultToNo) {
  const Message question = StopWritingQuestion();
  const auto [stop, seen] = Ask(question, IDYES);
  ASSERT_TRUE(seen.found);
  EXPECT_TRUE(stop);
  EXPECT_EQ(Narrow(seen.yes), "Stop");
  EXPECT_EQ(Narrow(seen.no), "Keep going");
  EXPECT_EQ(seen.default_button, IDNO);

  const auto [keep_going, again] = Ask(question, kPressEnter);
  ASSERT_TRUE(again.found);
  EXPECT_FALSE(keep_going) << "Enter keeps going";

  const auto [plain, plain_seen] =
      Ask({"Write it anyway?", "Test image", kExclamationMessage}, IDNO);
  ASSERT_TRUE(plain_seen.found);
  EXPECT_EQ(Narrow(plain_seen.yes), "&Yes");
  EXPECT_EQ(Narrow(plain_seen.no), "&No");
}

}  // namespace
}  // namespace vk::win32
