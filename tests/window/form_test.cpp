// The window as the user first sees it and the controls that change it: the
// layout, start-up, the port menu, the reveal, the Start caption, file drop
// and the checksum, all through the real widgets.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <fstream>

#include "engine/CloseQuestion.h"
#include "engine/HelpMessages.h"
#include "engine/ImageCoverage.h"
#include "engine/ImageMessages.h"
#include "engine/TestImageRule.h"
#include "image/FirmwareLines.h"
#include "tests/image/ImageTestSupport.h"
#include "tests/window/WindowFixture.h"
#include "window/QtMessageBox.h"

namespace vk::test {
namespace {

using test::ImageHoldsOnly;
using test::SameImage;

QRect Twips(int left, int top, int width, int height) {
  return QRect(left / 15, top / 15, width / 15, height / 15);
}

struct Placement {
  const char* control;
  QRect geometry;
};

// Every control of the layout at 15 twips a pixel, relative to the client
// area or to its frame.
const Placement kLayout[] = {
    {"Label1", Twips(600, 240, 1455, 375)},        {"cmdStart", Twips(480, 720, 1455, 495)},
    {"bar", Twips(120, 1320, 2175, 255)},          {"Command11", Twips(240, 1440, 1095, 375)},
    {"Command8", Twips(240, 1800, 1095, 375)},     {"Command9", Twips(240, 2160, 1095, 375)},
    {"Command10", Twips(240, 2520, 1095, 375)},    {"cmdCheckSum", Twips(3600, 120, 495, 495)},
    {"txtCsStt", Twips(4200, 120, 615, 495)},      {"txtCsStp", Twips(4920, 120, 615, 495)},
    {"Text1", Twips(1800, 240, 1215, 270)},        {"Text2", Twips(2640, 2640, 2775, 270)},
    {"Text3", Twips(840, 960, 6615, 375)},         {"Command1", Twips(6720, 120, 975, 375)},
    {"cmbErase", Twips(6720, 480, 975, 375)},      {"cmbWrite", Twips(6720, 840, 975, 375)},
    {"cmbEnd", Twips(6720, 1200, 975, 375)},       {"Command4", Twips(6720, 1680, 975, 375)},
    {"Command7", Twips(6720, 2040, 975, 375)},     {"Command6", Twips(6720, 2400, 975, 375)},
    {"Command5", Twips(6720, 2760, 975, 375)},     {"Command3", Twips(1800, 720, 495, 495)},
    {"cmdMacro_0", Twips(7800, 120, 615, 1455)},   {"cmdMacro_1", Twips(7800, 1680, 615, 1455)},
    {"cmdMacro_2", Twips(120, 3240, 615, 615)},    {"Frame1", Twips(1920, 1560, 1455, 1095)},
    {"optBPS_0", Twips(360, 240, 855, 255)},       {"optBPS_1", Twips(360, 480, 855, 255)},
    {"optBPS_2", Twips(360, 720, 855, 255)},       {"Frame2", Twips(3600, 960, 2535, 1335)},
    {"port_0", Twips(240, 240, 855, 255)},         {"port_1", Twips(240, 480, 855, 255)},
    {"port_2", Twips(240, 720, 855, 255)},         {"port_3", Twips(240, 960, 855, 255)},
    {"txtPinNumber", Twips(1200, 240, 1095, 375)}, {"Command2", Twips(1200, 720, 1095, 495)},
};

// What the fifth double-click on the status box shows: the seven service
// controls, and the speed option's frame with its options, in layout order.
const QStringList kRevealed = {"Command11",   "Command8", "Command9", "Command10",
                               "cmdCheckSum", "txtCsStt", "txtCsStp", "Frame1",
                               "optBPS_0",    "optBPS_1", "optBPS_2"};

class FormTest : public WindowFixture {
 protected:
  QStringList VisibleControls() const {
    QStringList visible;
    for (const Placement& placement : kLayout) {
      if (Control<QWidget>(placement.control)->isVisibleTo(&Window())) visible << placement.control;
    }
    return visible;
  }

  QStringList CheckedPorts() const {
    QStringList checked;
    for (QAction* item : Control<QMenu>("mnuPort")->actions()) {
      if (item->isChecked()) checked << item->text();
    }
    return checked;
  }

  void DoubleClickStatusBox() { DoubleClick(Control<QLineEdit>("Text1")); }

  static void DoubleClick(QWidget* control) {
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(5, 5),
                      control->mapToGlobal(QPointF(5, 5)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(control, &click);
  }

  // True when the control lies wholly inside the window's client area.
  bool InsideWindow(const QWidget* control) const {
    const QRect on_window(control->mapTo(&Window(), QPoint(0, 0)), control->size());
    return Window().rect().contains(on_window);
  }

  // The layout keeps the drop box hidden; a drop reaches it only once shown.
  void Drop(QMimeData* data) {
    auto* target = Control<QLineEdit>("Text3");
    target->setVisible(true);
    DropOn(target, data);
  }

  // A drop on any control, which Qt hands on to the nearest one that takes
  // drops.
  void DropOn(QWidget* target, QMimeData* data) {
    ShowWindow();
    // Qt delivers the drop to the widget that accepted the drag's entry.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
  }

  void DropFile(QWidget* target, const QString& path) {
    auto data = std::make_unique<QMimeData>();
    data->setUrls({QUrl::fromLocalFile(path)});
    DropOn(target, data.get());
  }

  QString WriteFile(const QString& name, const std::string& content) {
    const QString path = folder_.filePath(name);
    std::ofstream(path.toStdString(), std::ios::binary) << content;
    return path;
  }

  QTemporaryDir folder_;
};

TEST_F(FormTest, StartUpShowsTheSmallWindowWithItsDefaults) {
  ShowWindow();
  EXPECT_EQ(Window().windowTitle(), "VK-N52");
  // The layout's outer size, grown by the status bar below it.
  auto* status_bar = Window().statusBar();
  EXPECT_EQ(Window().frameGeometry().size(),
            QSize(2490 / 15, 2325 / 15) + QSize(0, status_bar->height()));
  EXPECT_TRUE(status_bar->isVisible());
  EXPECT_GE(status_bar->geometry().top(), Window().centralWidget()->geometry().bottom());
  EXPECT_EQ(Window().ImageSourceText(), "Test image for the simulated receiver");
  EXPECT_EQ(VisibleControls(), QStringList({"Label1", "cmdStart"}));
  EXPECT_TRUE(Control<QWidget>("Line1")->isVisible());
  EXPECT_EQ(Control<QLabel>("Label1")->text(), "Ver 2.60E");
  EXPECT_EQ(Control<QPushButton>("cmdStart")->text(), "Start");
  EXPECT_EQ(QApplication::focusWidget(), Control<QWidget>("cmdStart"));
  // The layout marks COM1 and COM3; start-up leaves COM1 alone.
  EXPECT_EQ(CheckedPorts(), QStringList({"COM1"}));
  EXPECT_TRUE(Control<QRadioButton>("optBPS_2")->isChecked());
  EXPECT_TRUE(Control<QRadioButton>("port_3")->isChecked());
  auto* bar = Control<QProgressBar>("bar");
  EXPECT_EQ(bar->minimum(), 0x8000);
  EXPECT_EQ(bar->maximum(), 0xFFFF);
}

TEST_F(FormTest, StartUpBuildsTheEmbeddedImageBeforeShowing) {
  ASSERT_FALSE(Window().isVisible());
  auto expected = std::make_unique<MemoryImage>();
  auto lines = std::make_unique<FirmwareLines>();
  BuildStartupImage(*expected, *lines);
  int used_lines = 0;
  for (int line = MemoryImage::kFirstLine; line <= MemoryImage::kLastLine; ++line) {
    used_lines += Window().Image().LineUsed(line) ? 1 : 0;
    ASSERT_EQ(Window().Image().LineUsed(line), expected->LineUsed(line)) << line;
    for (int column = 0; column < MemoryImage::kLineSize; ++column) {
      ASSERT_EQ(Window().Image().Cell(line, column), expected->Cell(line, column));
    }
  }
  EXPECT_GT(used_lines, 10000);
}

TEST_F(FormTest, EveryControlSitsAtItsLayoutPlace) {
  for (const Placement& placement : kLayout) {
    EXPECT_EQ(Control<QWidget>(placement.control)->geometry(), placement.geometry)
        << placement.control;
  }
  auto* line = Control<QWidget>("Line1");
  EXPECT_EQ(line->geometry().left(), 120 / 15);
  EXPECT_EQ(line->geometry().width(), (2280 - 120) / 15);
  EXPECT_EQ(line->geometry().top(), 0);
}

TEST_F(FormTest, CaptionsUseTheGothicFaceAtTheLayoutSizes) {
  const QFont start = Control<QPushButton>("cmdStart")->font();
  const QFont label = Control<QLabel>("Label1")->font();
  EXPECT_DOUBLE_EQ(start.pointSizeF(), 21.75);
  EXPECT_DOUBLE_EQ(label.pointSizeF(), 14.25);
#ifndef _WIN32
  EXPECT_EQ(QFontInfo(start).family(), "IPAPGothic");
  EXPECT_EQ(QFontInfo(label).family(), "IPAPGothic");
#endif
}

TEST_F(FormTest, TabOrderRunsFromTheChecksumToStart) {
  const QStringList order = {"cmdCheckSum", "txtCsStt",  "txtCsStp",  "Command8",
                             "Command9",    "Command10", "Command11", "cmdStart"};
  for (int i = 0; i + 1 < order.size(); ++i) {
    EXPECT_EQ(Control<QWidget>(order[i])->nextInFocusChain()->objectName(), order[i + 1]);
  }
}

TEST_F(FormTest, PortMenuKeepsExactlyOneCheck) {
  Window().mnuCom_Click(5);
  EXPECT_EQ(CheckedPorts(), QStringList({"COM5"}));
  // Chosen through the menu, including the item that is already checked.
  Control<QMenu>("mnuPort")->actions().at(11)->trigger();
  EXPECT_EQ(CheckedPorts(), QStringList({"COM12"}));
  Control<QMenu>("mnuPort")->actions().at(11)->trigger();
  EXPECT_EQ(CheckedPorts(), QStringList({"COM12"}));
  EXPECT_EQ(Control<QMenu>("mnuPort")->actions().size(), 16);
}

TEST_F(FormTest, PortItemsNameTheirDeviceWhenTheMenuOpens) {
  devices_[3] = "/dev/ttyUSB0";
  auto* menu = Control<QMenu>("mnuPort");
  emit menu->aboutToShow();
  EXPECT_EQ(menu->actions().at(2)->toolTip(), "COM3 opens /dev/ttyUSB0");
  EXPECT_EQ(menu->actions().at(0)->toolTip(), "COM1: no device");
  // The right-hand column names the device, or says there is none.
  EXPECT_EQ(menu->actions().at(2)->text(), "COM3\tttyUSB0");
  EXPECT_EQ(menu->actions().at(0)->text(), "COM1\tno device");
  // Plugged in later: the next opening of the menu shows it.
  devices_[1] = "/dev/pts/4";
  emit menu->aboutToShow();
  EXPECT_EQ(menu->actions().at(0)->toolTip(), "COM1 opens /dev/pts/4");
}

TEST_F(FormTest, FifthDoubleClickRevealsTheServiceControlsAndTheSpeedOption) {
  ShowWindow();
  for (int click = 1; click <= 4; ++click) DoubleClickStatusBox();
  EXPECT_EQ(VisibleControls(), QStringList({"Label1", "cmdStart"}));
  DoubleClickStatusBox();
  EXPECT_EQ(VisibleControls(), QStringList({"Label1", "cmdStart"}) + kRevealed);
  DoubleClickStatusBox();
  EXPECT_EQ(VisibleControls(), QStringList({"Label1", "cmdStart"}) + kRevealed);
}

// The status box is hidden, so the version label has a count of its own; its
// fifth double-click also grows the window until the revealed controls fit.
TEST_F(FormTest, FifthDoubleClickOnTheVersionLabelRevealsAndShowsTheServiceControls) {
  ShowWindow();
  const QSize startup = Window().size();
  auto* label = Control<QLabel>("Label1");
  for (int click = 1; click <= 4; ++click) DoubleClick(label);
  EXPECT_EQ(VisibleControls(), QStringList({"Label1", "cmdStart"}));
  EXPECT_EQ(Window().size(), startup);
  DoubleClick(label);
  EXPECT_EQ(VisibleControls(), QStringList({"Label1", "cmdStart"}) + kRevealed);
  for (const QString& name : kRevealed)
    EXPECT_TRUE(InsideWindow(Control<QWidget>(name))) << name.toStdString();
  EXPECT_FALSE(Window().statusBar()->geometry().intersects(
      QRect(Control<QWidget>("Command10")->mapTo(&Window(), QPoint(0, 0)),
            Control<QWidget>("Command10")->size())));
  // The status box keeps its own count: four more on it show nothing new.
  for (int click = 1; click <= 4; ++click) DoubleClickStatusBox();
  EXPECT_EQ(VisibleControls(), QStringList({"Label1", "cmdStart"}) + kRevealed);
}

TEST_F(FormTest, HelpMenuShowsTheLogFolderAndTellsAboutTheTool) {
  auto* help = Control<QMenu>("mnuHelp");
  const QList<QAction*> menus = Window().menuBar()->actions();
  ASSERT_EQ(menus.size(), 2);
  EXPECT_EQ(menus[0]->text(), "COM");  // the port menu keeps its place
  EXPECT_EQ(menus[1]->menu(), help);
  EXPECT_EQ(help->actions().at(0)->text(), "Show log folder");
  EXPECT_EQ(help->actions().at(1)->text(), "About");

  Control<QAction>("mnuAbout")->trigger();
  ASSERT_EQ(messages_.Messages().size(), 1u);
  const Message about = messages_.Messages()[0];
  EXPECT_EQ(about.text, "VK-N52 firmware update " + std::string(VK_VERSION));
  EXPECT_EQ(about.style, kPlainMessage);
  EXPECT_NE(about.detail.find(Window().ImageSourceText().toStdString()), std::string::npos);
  EXPECT_NE(about.detail.find("Qt " + std::string(qVersion())), std::string::npos);
  EXPECT_NE(about.detail.find(log_folder_.toStdString()), std::string::npos);
  EXPECT_NE(about.detail.find("Licence: GPL-3.0-or-later"), std::string::npos);

  // The folder is made when missing, so the file manager has something to open.
  ASSERT_FALSE(QDir(log_folder_).exists());
  messages_.Clear();
  Control<QAction>("mnuShowLogFolder")->trigger();
  EXPECT_EQ(opened_folders_, QStringList{log_folder_});
  EXPECT_TRUE(QDir(log_folder_).exists());
  EXPECT_TRUE(messages_.Shown().empty());

  // Where no file manager answers, a box gives the path to copy.
  folder_opener_answers_ = false;
  Control<QAction>("mnuShowLogFolder")->trigger();
  EXPECT_EQ(messages_.Messages(),
            std::vector<Message>{LogFolderMessage(log_folder_.toStdString())});
  EXPECT_EQ(messages_.Messages()[0].text, log_folder_.toStdString());
}

// Opening a menu takes the keyboard focus; once it closes, Space presses
// Start again.
TEST_F(FormTest, FocusReturnsToStartAfterAMenuCloses) {
  ShowWindow();
  Window().activateWindow();
  QApplication::setActiveWindow(&Window());
  auto* start = Control<QPushButton>("cmdStart");
  for (const char* name : {"mnuSetting", "mnuPort", "mnuHelp"}) {
    Window().menuBar()->setFocus();
    ASSERT_FALSE(start->hasFocus()) << name;
    emit Control<QMenu>(name)->aboutToHide();
    QCoreApplication::processEvents();
    EXPECT_TRUE(start->hasFocus()) << name;
  }
}

TEST_F(FormTest, StartCaptionShowsWhetherTheServiceCodeIsEntered) {
  auto* box = Control<QLineEdit>("txtPinNumber");
  auto* start = Control<QPushButton>("cmdStart");
  const QString code = "KESTREL";
  for (int typed = 1; typed <= code.size(); ++typed) {
    box->insert(code.mid(typed - 1, 1));
    EXPECT_EQ(start->text(), typed < code.size() ? "Corvel" : "乙π") << typed;
  }
  box->setText("kestrel");
  EXPECT_EQ(start->text(), "Corvel");
  box->setText("KESTREL");
  box->clear();
  EXPECT_EQ(start->text(), "Corvel");
}

TEST_F(FormTest, DroppedFileReplacesTheImage) {
  const QString first = WriteFile("first.mot", "S2060800000102EE\r\nS9030000FC\r\n");
  const QString second = WriteFile("second.mot", "S2060800100304DA\r\nS9030000FC\r\n");
  auto* data = new QMimeData;
  data->setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)});
  Drop(data);
  EXPECT_EQ(Control<QLineEdit>("Text3")->text(), first);
  EXPECT_EQ(Window().Image().Cell(0x8000, 0), 0x01);
  EXPECT_EQ(Window().Image().Cell(0x8000, 1), 0x02);
  // Only the first file of the drop is read, over an erased image.
  EXPECT_FALSE(Window().Image().LineUsed(0x8001));
  EXPECT_FALSE(Window().Image().LineUsed(0x9000));
  EXPECT_TRUE(messages_.Shown().empty());
  delete data;
}

TEST_F(FormTest, DropWithoutAFileIsIgnored) {
  const std::uint8_t before = Window().Image().Cell(0x8000, 0);
  auto data = std::make_unique<QMimeData>();
  data->setText("S2060800000102F6");
  Drop(data.get());
  EXPECT_EQ(Control<QLineEdit>("Text3")->text(), "");
  EXPECT_EQ(Window().Image().Cell(0x8000, 0), before);
  EXPECT_TRUE(messages_.Shown().empty());
}

TEST_F(FormTest, FailedLoadReportsWithTheHourglassShown) {
  const QString path = WriteFile("broken.mot", "S2060800000102EE\r\n\r\nS2060800100304DA\r\n");
  auto data = std::make_unique<QMimeData>();
  data->setUrls({QUrl::fromLocalFile(path)});
  Drop(data.get());
  ASSERT_EQ(messages_.Shown().size(), 1u);
  const Message& box = messages_.Shown()[0].message;
  EXPECT_EQ(box.text, "Error Code = 9 ; line number = 2");
  EXPECT_EQ(box.title, "Error");
  EXPECT_EQ(box.style, kExclamationMessage);
  EXPECT_TRUE(box.detail.starts_with(path.toStdString() + "\nLine 2: the line is empty"));
  EXPECT_TRUE(messages_.Shown()[0].hourglass);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(Control<QLineEdit>("Text3")->text(), path);
}

TEST_F(FormTest, FileDroppedAnywhereOnTheWindowReplacesTheImageAndShowsIt) {
  const QString path =
      WriteFile("anywhere.mot", "S2060800000102EE\r\nS2050800100AD8\r\nS9030000FC\r\n");
  DropFile(Control<QWidget>("cmdStart"), path);
  EXPECT_TRUE(messages_.Shown().empty());
  EXPECT_EQ(Control<QLineEdit>("Text3")->text(), path);
  EXPECT_TRUE(ImageHoldsOnly(Window().Image(), 0x80000,
                             {0x01, 0x02, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                              0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0A}));
  // 0x01 + 0x02 + 0x0A and 0xFF in every other cell of the flash.
  const std::int32_t sum = 0xFF * (0x80000 - 3) + 0x0D;
  EXPECT_EQ(Window().ImageSourceText(), QString("anywhere.mot, 2 records, sum %1, 0x80000-0x8001F")
                                            .arg(QString::number(sum, 16).toUpper()));
  EXPECT_EQ(Control<QLabel>("imageSource")->toolTip(), Window().ImageSourceText());
}

TEST_F(FormTest, FailedDropLeavesTheImageAndWhatTheWindowShows) {
  DropFile(Control<QWidget>("Label1"), WriteFile("good.mot", "S2060800000102EE\r\nS9030000FC\r\n"));
  ASSERT_TRUE(messages_.Shown().empty());
  const QString shown = Window().ImageSourceText();
  auto before = std::make_unique<MemoryImage>();
  *before = Window().Image();
  // One wrong digit in the second record.
  const QString bad = WriteFile("bad.mot", "S2060800100304DA\r\nS2060800200304DA\r\n");
  DropFile(Control<QWidget>("cmdStart"), bad);
  ASSERT_EQ(messages_.Shown().size(), 1u);
  EXPECT_EQ(
      messages_.Shown()[0].message,
      (Message{"Error Code = 11 ; line number = 2", "Error", kExclamationMessage,
               bad.toStdString() + "\nLine 2: the record's checksum is wrong (the file is damaged)."
                                   "\nThe image that Start writes is unchanged."}));
  EXPECT_TRUE(SameImage(*before, Window().Image()));
  EXPECT_EQ(Window().ImageSourceText(), shown);
}

TEST_F(FormTest, ChecksumBoxShowsTheRangeSum) {
  const QString path =
      WriteFile("three.mot", "S2060800000102EE\r\nS2050800100AD8\r\nS9030000FC\r\n");
  auto data = std::make_unique<QMimeData>();
  data->setUrls({QUrl::fromLocalFile(path)});
  Drop(data.get());
  struct Row {
    const char* first;
    const char* last;
    const char* shown;
    const char* detail = "";
  };
  // 0x01 + 0x02 + 0x0A, and 0xFF for each erased cell around them.
  for (const Row& row :
       {Row{"80000", "80001", "3"}, Row{"80000", "80010", "DFF"},
        Row{"80001", "80000", "0",
            "The first address, 80001, is above the last, 80000: nothing is summed."},
        Row{"80010", "80010", "A"}}) {
    Control<QLineEdit>("txtCsStt")->setText(row.first);
    Control<QLineEdit>("txtCsStp")->setText(row.last);
    messages_.Clear();
    Window().cmdCheckSum_Click();
    ASSERT_EQ(messages_.Shown().size(), 1u);
    EXPECT_EQ(messages_.Shown()[0].message,
              (Message{row.shown, "CHECK SUM", kPlainMessage, row.detail}))
        << row.first << ".." << row.last;
  }
}

// What the real box showed, read and closed from the event loop it runs.
struct SeenBox {
  QString text, detail, title;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QList<QMessageBox::StandardButton> buttons;
  QStringList button_texts;  // sorted
  QStringList buttons_with_icons;
  QMessageBox::StandardButton default_button = QMessageBox::NoButton;
  bool modal = false;
  bool selectable = false;  // the text can be selected and copied
  int width = 0;
};

template <typename ShowBox>
SeenBox Watch(ShowBox show_box, QMessageBox::StandardButton press) {
  SeenBox seen;
  QTimer closer;
  closer.setInterval(0);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    seen.text = box->text();
    seen.detail = box->informativeText();
    seen.title = box->windowTitle();
    seen.icon = box->icon();
    for (QAbstractButton* button : box->buttons()) {
      seen.buttons << box->standardButton(button);
      seen.button_texts << button->text();
      if (!button->icon().isNull()) seen.buttons_with_icons << button->text();
    }
    seen.button_texts.sort();
    if (box->defaultButton() != nullptr) {
      seen.default_button = box->standardButton(box->defaultButton());
    }
    seen.modal = box->isModal();
    seen.selectable = box->textInteractionFlags().testFlag(Qt::TextSelectableByMouse);
    seen.width = box->width();
    box->button(press)->click();
    closer.stop();
  });
  closer.start();
  show_box();
  // A box that does not wait is answered by the loop that runs next.
  while (closer.isActive()) QCoreApplication::processEvents();
  return seen;
}

// The real box: modal, a single OK button, the text and title as given, the
// detail as its second paragraph, the icon that the style value asks for,
// and never narrower than its title needs.
TEST_F(FormTest, MessageBoxShowsTextTitleIconAndOneOkButton) {
  struct Row {
    Message message;
    QMessageBox::Icon icon;
  };
  const Row rows[] = {
      {{"Completed.", "OK", kPlainMessage}, QMessageBox::NoIcon},
      {{"Error-01", "NG", kExclamationMessage}, QMessageBox::Warning},
      {{"File Open Error", "ERROR", kStopMessage, "/tmp/a.mot\nThis is a folder."},
       QMessageBox::Critical},
      {{"3", "CHECK SUM WITH A TITLE FAR LONGER THAN ITS TEXT", kPlainMessage},
       QMessageBox::NoIcon},
  };
  QtMessageBox boxes(&Window());
  for (const Row& row : rows) {
    const SeenBox seen = Watch([&] { boxes.Show(row.message); }, QMessageBox::Ok);
    EXPECT_EQ(seen.text.toStdString(), row.message.text);
    EXPECT_EQ(seen.detail.toStdString(), row.message.detail);
    EXPECT_EQ(seen.title.toStdString(), row.message.title);
    EXPECT_EQ(seen.icon, row.icon) << row.message.text;
    EXPECT_EQ(seen.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
    EXPECT_TRUE(seen.modal) << row.message.text;
    EXPECT_TRUE(seen.selectable) << row.message.text;
    const QFontMetrics title_font(QApplication::font("QMdiSubWindowTitleBar"));
    EXPECT_GT(seen.width, title_font.horizontalAdvance(seen.title) + 100) << row.message.title;
  }
}

TEST_F(FormTest, QuestionOffersYesAndNoWithNoAsTheDefault) {
  QtMessageBox boxes(&Window());
  const Message question{"Write it anyway?", "Test image", kExclamationMessage, "Why."};
  bool answer = true;
  const SeenBox seen = Watch([&] { answer = boxes.Ask(question); }, QMessageBox::No);
  EXPECT_FALSE(answer);
  EXPECT_EQ(seen.text, "Write it anyway?");
  EXPECT_EQ(seen.detail, "Why.");
  EXPECT_EQ(seen.icon, QMessageBox::Warning);
  EXPECT_EQ(seen.buttons.size(), 2);
  EXPECT_TRUE(seen.buttons.contains(QMessageBox::Yes));
  EXPECT_EQ(seen.default_button, QMessageBox::No);
  Watch([&] { answer = boxes.Ask(question); }, QMessageBox::Yes);
  EXPECT_TRUE(answer);
}

// A style that puts its icons on the buttons of a box, as desktop themes do.
class IconButtonsStyle : public QProxyStyle {
 public:
  IconButtonsStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 1;
    return QProxyStyle::styleHint(hint, option, widget, data);
  }
};

// Closing during a write: "Stop" and "Keep going", and the user's Enter or
// Escape keeps going. Under a theme that puts icons on Yes and No, neither
// caption carries one: "Stop" confirms nothing, "Keep going" refuses
// nothing.
TEST_F(FormTest, StopQuestionKeepsGoingUnlessStopIsPressed) {
  const QString style = QApplication::style()->name();
  QApplication::setStyle(new IconButtonsStyle);
  QtMessageBox boxes(&Window());
  const SeenBox plain = Watch(
      [&] {
        boxes.Ask({"Write it anyway?", "Test image"});
      },
      QMessageBox::No);
  EXPECT_EQ(plain.buttons_with_icons.size(), 2);  // the theme does draw icons
  for (const QMessageBox::StandardButton pressed : {QMessageBox::No, QMessageBox::Yes}) {
    bool stop = pressed != QMessageBox::Yes;
    const SeenBox seen = Watch(
        [&] {
          boxes.AskWithoutWaiting(StopWritingQuestion(), [&](bool answer) { stop = answer; });
        },
        pressed);
    EXPECT_EQ(stop, pressed == QMessageBox::Yes);
    EXPECT_EQ(seen.text.toStdString(), StopWritingQuestion().text);
    EXPECT_EQ(seen.default_button, QMessageBox::No);
    EXPECT_EQ(seen.button_texts, QStringList({"Keep going", "Stop"}));
    EXPECT_EQ(seen.buttons_with_icons, QStringList());
  }
  QApplication::setStyle(style);
}

// Start asks before it writes the test image to a port that is not the
// simulated receiver's pseudo-terminal; a loaded file or a port without a
// device never asks.
TEST_F(FormTest, StartAsksBeforeWritingTheStandInToARealPort) {
  struct Row {
    const char* name;
    const char* device;  // what COM1 opens; nullptr: nothing
    bool pseudo_terminal;
    bool file_loaded;
    bool answer;
    bool asked;
    bool ran;
  };
  const Row rows[] = {
      {"no device", nullptr, false, false, false, false, true},
      {"pseudo-terminal", "/dev/pts/7", true, false, false, false, true},
      {"serial adapter, answered No", "/dev/ttyUSB0", false, false, false, true, false},
      {"serial adapter, answered Yes", "/dev/ttyUSB0", false, false, true, true, true},
      {"loaded file", "/dev/ttyUSB0", false, true, false, false, true},
  };
  for (const Row& row : rows) {
    devices_.clear();
    pseudo_terminals_.clear();
    if (row.device != nullptr) devices_[1] = row.device;
    if (row.pseudo_terminal) pseudo_terminals_.insert(row.device);
    Build({.start_in_loader = true});
    if (row.file_loaded) {
      DropFile(Control<QWidget>("cmdStart"),
               WriteFile("small.mot", "S2060800000102EE\r\nS9030000FC\r\n"));
    }
    messages_.Clear();
    messages_.answer = row.answer;
    Window().cmdStart_Click();
    FinishRun();
    EXPECT_EQ(std::ranges::count(messages_.asked, StandInQuestion()), row.asked ? 1 : 0)
        << row.name;
    EXPECT_EQ(!messages_.Shown().empty(), row.ran) << row.name;
  }
}

// A 32 KB file from the flash's start: 1024 records of 32 bytes, then its end.
std::string ThirtyTwoKilobytes() {
  std::string file;
  for (int record = 0; record < 1024; ++record) {
    char address[8];
    std::snprintf(address, sizeof address, "%06X", 0x80000 + record * 32);
    std::string data;
    for (int byte = 0; byte < 32; ++byte) data += record % 2 == 0 ? "5A" : "A5";
    file += test::SLine('2', address, data) + "\r\n";
  }
  return file + "S9030000FC\r\n";
}

// The questions before a button's run, over every button that runs one:
// a button that erases or writes asks before the carried test image goes to
// a port that leads to a real adapter (never to the simulated receiver's
// pseudo-terminal); one that erases asks before a file that leaves blocks
// empty. Answered No, nothing goes out; buttons that only talk never ask.
TEST_F(FormTest, ButtonsThatEraseOrWriteAskFirst) {
  struct Row {
    const char* control;
    FlashEffect effect;
  };
  using enum FlashEffect;
  const Row rows[] = {
      {"cmdStart", kUpdates},   {"Command3", kUpdates},   {"cmdMacro_0", kUpdates},
      {"cmdMacro_1", kUpdates}, {"cmdMacro_2", kUpdates}, {"Command8", kErases},
      {"Command9", kWrites},    {"cmbErase", kErases},    {"cmbWrite", kWrites},
      {"Command7", kErases},    {"Command6", kWrites},    {"Command11", kNone},
      {"Command10", kNone},     {"Command1", kNone},      {"cmbEnd", kNone},
      {"Command4", kNone},      {"Command5", kNone},      {"Command2", kNone},
  };
  struct Condition {
    const char* name;
    bool real_adapter;  // COM1 opens a USB adapter, else the simulated receiver
    bool partial_file;  // the 32 KB file is loaded
  };
  const Condition conditions[] = {{"test image, USB adapter", true, false},
                                  {"test image, simulated receiver", false, false},
                                  {"32 KB file, simulated receiver", false, true}};
  const QString file = WriteFile("good.s19", ThirtyTwoKilobytes());
  const Message partial = PartialImageQuestion(
      "good.s19 fills 32 of the 508 blocks, 0x80000-0x87FFF. The other 476 blocks will be left "
      "erased: the receiver will not start from them. Write it anyway?");
  for (const Condition& condition : conditions) {
    for (const Row& row : rows) {
      const std::string name = std::string(row.control) + ", " + condition.name;
      devices_ = {{1, condition.real_adapter ? "/dev/ttyUSB0" : "/dev/pts/7"}};
      pseudo_terminals_ = {"/dev/pts/7"};
      Build({.start_in_loader = true});
      if (condition.partial_file) {
        DropFile(Control<QWidget>("cmdStart"), file);
        ASSERT_TRUE(messages_.Shown().empty()) << name;
      }
      messages_.answer = false;
      messages_.partial_answer = false;
      Control<QPushButton>(row.control)->click();
      FinishRun();
      std::vector<Message> expected;
      if (condition.real_adapter && ChangesFlash(row.effect)) expected = {StandInQuestion()};
      if (condition.partial_file && ErasesFlash(row.effect)) expected = {partial};
      EXPECT_EQ(messages_.asked, expected) << name;
      const bool ran = !Host().Writes().empty() || !messages_.Shown().empty();
      EXPECT_EQ(ran, expected.empty()) << name;
    }
  }
}

// The status bar names the loaded file with its records, sum and range.
TEST_F(FormTest, StatusBarShowsTheLoadedFilesRange) {
  DropFile(Control<QWidget>("cmdStart"), WriteFile("good.s19", ThirtyTwoKilobytes()));
  EXPECT_TRUE(Window().ImageSourceText().startsWith("good.s19, 1024 records, sum "));
  EXPECT_TRUE(Window().ImageSourceText().endsWith(", 0x80000-0x87FFF"));
}

}  // namespace
}  // namespace vk::test
