#include "window/frmMain.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <filesystem>

#include "engine/CloseQuestion.h"
#include "engine/Version.h"
#include "window/HelpMenu.h"
#include "engine/ImageMessages.h"
#include "image/CheckSum.h"
#include "image/ImageFile.h"
#include "ui_frmMain.h"

namespace vk {
namespace {

constexpr char kServiceCaption[] = "乙π";
constexpr char kPlainCaption[] = "Corvel";
// The fifth double-click on the status box reveals the service controls.
constexpr std::int16_t kRevealClicks = 5;
// Room left around the revealed controls when the window grows to show them.
constexpr int kRevealMargin = 8;

// The form's face at the point sizes of the layout. Away from Windows the
// installed IPA P Gothic stands in: proportional too, so captions keep
// their widths.
#ifdef _WIN32
constexpr char16_t kGothicFace[] = u"ＭＳ Ｐゴシック";
#else
constexpr char16_t kGothicFace[] = u"IPAPGothic";
#endif
constexpr double kStartButtonPoints = 21.75;
constexpr double kVersionLabelPoints = 14.25;

QFont GothicFont(double points) {
  QFont font(QString::fromUtf16(kGothicFace));
  font.setPointSizeF(points);
  font.setWeight(QFont::Normal);
  return font;
}

std::unique_ptr<Ui::frmMain> SetUpControls(QMainWindow* window) {
  auto ui = std::make_unique<Ui::frmMain>();
  ui->setupUi(window);
  return ui;
}

std::filesystem::path PathOfText(const QString& text) {
#ifdef _WIN32
  return std::filesystem::path(text.toStdWString());
#else
  return std::filesystem::path(QFile::encodeName(text).toStdString());
#endif
}

QString PortTip(int number, const std::optional<std::string>& device) {
  if (!device) return QStringLiteral("COM%1: no device").arg(number);
  return QStringLiteral("COM%1 opens %2").arg(number).arg(QString::fromStdString(*device));
}

// "COM3" with, in the menu's right-hand column, the device's name or "no
// device", so an item that leads nowhere is seen before Start is pressed.
// While a run goes on, its port says so: the check mark may already stand on
// the next run's port.
QString PortItemText(int number, const std::optional<std::string>& device, bool this_run) {
  QString where = device ? QString::fromStdString(*device) : QStringLiteral("no device");
  where.remove(QRegularExpression(QStringLiteral("^/dev/")));
  if (this_run) where += QStringLiteral(", this run");
  return QStringLiteral("COM%1\t%2").arg(number).arg(where);
}

}  // namespace

frmMain::frmMain(FormSeams seams, QWidget* parent)
    : QMainWindow(parent),
      ui_(SetUpControls(this)),
      port_(seams.port, seams.clock),
      messages_(seams.messages),
      device_for_port_(std::move(seams.device_for_port)),
      is_pseudo_terminal_(std::move(seams.is_pseudo_terminal)),
      log_folder_(std::move(seams.log_folder)),
      open_folder_(std::move(seams.open_folder)),
      describe_device_(std::move(seams.describe_device)),
      image_(std::make_unique<MemoryImage>()),
      firmware_lines_(std::make_unique<FirmwareLines>()),
      view_(*ui_),
      posted_view_(view_, [this](UiTask task) { Post(std::move(task)); }),
      posted_widgets_(view_, [this](UiTask task) { Post(std::move(task)); }),
      posted_messages_(messages_, [this](UiTask task) { Post(std::move(task)); }),
      timer_(seams.clock),
      link_(port_, timer_),
      flash_(link_, *image_),
      runs_(posted_widgets_, posted_messages_, seams.clock, PathOfText(log_folder_),
            [this](const std::string& text) { Post([this, text] { ShowRunStatus(text); }); }),
      run_(link_, flash_, runs_.Events()),
      panel_(link_, flash_, run_, posted_view_, runs_.Messages()),
      run_thread_([this](UiTask task) { Post(std::move(task)); }) {
  ApplyFonts();
  SetUpStatusBar();
  ConnectControls();
  Form_Load();
}

// A run still going is stopped and let end first: its last tasks refer to
// the window.
frmMain::~frmMain() {
  if (!run_thread_.Busy()) return;
  port_.Shut();
  messages_.Silence();
  while (run_thread_.Busy()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

void frmMain::Post(UiTask task) {
  QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

void frmMain::Form_Load() {
  mnuCom_Click(kFirstMenuPort);
  hidden_activate_counter_ = 0;
  BuildStartupImage(*image_, *firmware_lines_);
  ApplyOuterSize(StartupOuterSize());
}

// Below the controls of the layout, which keep their places: the window grows
// by the bar's height. The narrow window gives each text a line of its own:
// where the run is (or how the last one ended) above the image Start writes.
void frmMain::SetUpStatusBar() {
  auto* lines = new QWidget;
  auto* layout = new QVBoxLayout(lines);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  run_status_ = new ElidedLabel(QStringLiteral("runStatus"));
  run_status_->SetFullText(QStringLiteral("Ready"));
  image_source_ = new ElidedLabel(QStringLiteral("imageSource"));
  image_source_->SetFullText(QString::fromStdString(CarriedImageText(CarriesStandInFirmware())));
  layout->addWidget(run_status_);
  layout->addWidget(image_source_);
  statusBar()->addPermanentWidget(lines, 1);
  // The frame resizes the window; the grip's corner is worth more as text.
  statusBar()->setSizeGripEnabled(false);
  setAcceptDrops(true);
}

QSize frmMain::StartupOuterSize() const {
  return kStartupOuterSize + QSize(0, statusBar()->sizeHint().height());
}

QString frmMain::ImageSourceText() const { return image_source_->FullText(); }

void frmMain::ApplyFonts() {
  ui_->cmdStart->setFont(GothicFont(kStartButtonPoints));
  ui_->Label1->setFont(GothicFont(kVersionLabelPoints));
}

void frmMain::ConnectControls() {
  // Radio items: the group draws them as such; mnuCom_Click keeps the check.
  auto* port_group = new QActionGroup(this);
  const auto& items = view_.PortItems();
  for (int number = 1; number <= WidgetView::kPortCount; ++number) {
    QAction* item = items[number - 1];
    port_group->addAction(item);
    connect(item, &QAction::triggered, this, [this, number] { mnuCom_Click(number); });
  }
  ui_->mnuPort->setToolTipsVisible(true);
  connect(ui_->mnuPort, &QMenu::aboutToShow, this, &frmMain::RefreshPortItems);
  const HelpActions help = AddHelpMenu(*ui_->menubar);
  connect(help.show_log_folder, &QAction::triggered, this, &frmMain::mnuShowLogFolder_Click);
  connect(help.about, &QAction::triggered, this, &frmMain::mnuAbout_Click);
  for (QMenu* menu : ui_->menubar->findChildren<QMenu*>())
    connect(menu, &QMenu::aboutToHide, this, &frmMain::FocusStart, Qt::QueuedConnection);

  connect(ui_->cmdStart, &QPushButton::clicked, this, &frmMain::cmdStart_Click);
  const std::array macros = {ui_->cmdMacro_0, ui_->cmdMacro_1, ui_->cmdMacro_2};
  for (int index = 0; index < static_cast<int>(macros.size()); ++index) {
    connect(macros[index], &QPushButton::clicked, this, [this, index] { cmdMacro_Click(index); });
  }
  for (const ServiceStep& step : ServiceSteps()) {
    connect(view_.ButtonOf(step.button), &QPushButton::clicked, this,
            [this, &step] { ServiceStep_Click(step.button); });
  }
  connect(ui_->Command3, &QPushButton::clicked, this, &frmMain::LoaderOnlyUpdate_Click);
  connect(ui_->Command2, &QPushButton::clicked, this, &frmMain::PortControl_Click);
  connect(ui_->cmdCheckSum, &QPushButton::clicked, this, &frmMain::cmdCheckSum_Click);
  connect(ui_->txtPinNumber, &QLineEdit::textChanged, this, &frmMain::txtPinNumber_Change);
  ui_->Text1->installEventFilter(this);
  ui_->Label1->installEventFilter(this);
  ui_->Text3->installEventFilter(this);
}

void frmMain::mnuCom_Click(int index) {
  for (QAction* item : view_.PortItems()) item->setChecked(false);
  view_.PortItems().at(index - 1)->setChecked(true);
  // During a run the check mark already shows the next run's port.
  if (!link_busy_) link_.SetPort(MenuPortName(index));
}

int frmMain::CheckedPortNumber() const {
  const auto& items = view_.PortItems();
  for (int number = 1; number <= WidgetView::kPortCount; ++number)
    if (items[number - 1]->isChecked()) return number;
  return kFirstMenuPort;
}

void frmMain::RefreshPortItems() {
  if (!device_for_port_) return;
  const auto& items = view_.PortItems();
  for (int number = 1; number <= WidgetView::kPortCount; ++number) {
    const std::optional<std::string> device = device_for_port_(number);
    const QString tip = PortTip(number, device);
    items[number - 1]->setText(PortItemText(number, device, link_busy_ && number == run_port_));
    items[number - 1]->setToolTip(tip);
    items[number - 1]->setStatusTip(tip);
  }
}

// Counting stops at the reveal: later double-clicks only show them again.
void frmMain::Text1_DblClick() {
  if (hidden_activate_counter_ < kRevealClicks) ++hidden_activate_counter_;
  if (hidden_activate_counter_ < kRevealClicks) return;
  RevealServiceControls();
}

void frmMain::Label1_DblClick() {
  if (version_label_clicks_ < kRevealClicks) ++version_label_clicks_;
  if (version_label_clicks_ < kRevealClicks) return;
  RevealServiceControls();
  GrowToShowServiceControls();
}

std::array<QWidget*, 7> frmMain::ServiceControls() const {
  return {ui_->Command11,   ui_->Command8, ui_->Command9, ui_->Command10,
          ui_->cmdCheckSum, ui_->txtCsStt, ui_->txtCsStp};
}

void frmMain::RevealServiceControls() {
  for (QWidget* control : ServiceControls()) control->setVisible(true);
}

// Most of the revealed controls lie beyond the start-up size; the window grows
// (never shrinks) until all of them and the status bar fit.
void frmMain::GrowToShowServiceControls() {
  QRect covered;
  for (const QWidget* control : ServiceControls()) covered |= control->geometry();
  const QPoint corner = ui_->centralwidget->mapTo(this, covered.bottomRight());
  const QSize needed(corner.x() + kRevealMargin,
                     corner.y() + kRevealMargin + statusBar()->height());
  resize(size().expandedTo(needed));
}

void frmMain::mnuShowLogFolder_Click() {
  QDir().mkpath(log_folder_);
  if (open_folder_) open_folder_(log_folder_);
}

void frmMain::mnuAbout_Click() {
  messages_.Show(AboutMessage({ImageSourceText(), QString::fromLatin1(qVersion()), log_folder_}));
}

void frmMain::FocusStart() {
  if (ui_->cmdStart->isEnabled()) ui_->cmdStart->setFocus(Qt::OtherFocusReason);
}

void frmMain::txtPinNumber_Change() {
  const bool service_code = ui_->txtPinNumber->text() == QString::fromUtf8(kServiceCode);
  ui_->cmdStart->setText(QString::fromUtf8(service_code ? kServiceCaption : kPlainCaption));
}

void frmMain::cmdStart_Click() {
  if (link_busy_) return;
  if (StandInNeedsConfirmation() && !messages_.Ask(StandInQuestion())) return;
  RunExclusive("Start", [this] { panel_.StartUpdate(); });
}

bool frmMain::StandInNeedsConfirmation() const {
  if (file_loaded_ || !CarriesStandInFirmware() || !device_for_port_) return false;
  const std::optional<int> number = MenuPortNumber(link_.Settings().port);
  if (!number) return false;
  const std::optional<std::string> device = device_for_port_(*number);
  return device && !(is_pseudo_terminal_ && is_pseudo_terminal_(*device));
}

void frmMain::cmdMacro_Click(int index) {
  RunExclusive("cmdMacro(" + std::to_string(index) + ")",
               [this, index] { panel_.MacroUpdate(static_cast<LinkMode>(index)); });
}

void frmMain::ServiceStep_Click(Button button) {
  if (const ServiceStep* step = FindServiceStep(button)) {
    const QPushButton* control = view_.ButtonOf(button);
    RunExclusive(control->objectName().toStdString() + " (" + control->text().toStdString() + ")",
                 [this, step] { panel_.RunStep(*step); });
  }
}

void frmMain::LoaderOnlyUpdate_Click() {
  RunExclusive("Command3 (R)", [this] { panel_.LoaderOnlyUpdate(); });
}

void frmMain::PortControl_Click() {
  RunExclusive("Command2 (GO)", [this] { panel_.PortControl(); });
}

void frmMain::cmdCheckSum_Click() {
  messages_.Show(CheckSumMessage(*image_, ui_->txtCsStt->text().toStdString(),
                                 ui_->txtCsStp->text().toStdString()));
}

// Only the first file of a drop is loaded; a drop without a file, or one that
// comes while a run sends the image, is ignored.
void frmMain::Text3_OLEDragDrop(const QMimeData& data) {
  if (link_busy_ || !data.hasUrls() || data.urls().isEmpty()) return;
  const QUrl first = data.urls().first();
  if (!first.isLocalFile()) return;
  ui_->Text3->setText(QDir::toNativeSeparators(first.toLocalFile()));
  view_.SetBusyPointer(true);
  const QString path = ui_->Text3->text();
  const LoadOutcome outcome = LoadImageFile(PathOfText(path), *image_);
  if (outcome.Loaded()) {
    file_loaded_ = true;
    const std::string name = QFileInfo(path).fileName().toStdString();
    image_source_->SetFullText(QString::fromStdString(LoadedImageText(name, outcome)));
  } else {
    messages_.Show(LoadFailureMessage(path.toStdString(), outcome));
  }
  view_.SetBusyPointer(false);
}

void frmMain::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void frmMain::dropEvent(QDropEvent* event) {
  event->acceptProposedAction();
  Text3_OLEDragDrop(*event->mimeData());
}

void frmMain::RunExclusive(const std::string& what, std::function<void()> procedure) {
  if (link_busy_) return;
  link_busy_ = true;
  BeginRun(what);
  run_thread_.Start(std::move(procedure), [this] {
    EndRun();
    link_busy_ = false;
    FocusStart();
    if (close_pending_) close();
  });
}

void frmMain::BeginRun(const std::string& what) {
  run_port_ = CheckedPortNumber();
  link_.SetPort(MenuPortName(run_port_));
  link_.SetSpeed(view_.SelectedSpeed());
  flash_.SetServiceCode(ui_->txtPinNumber->text().toStdString());
  port_.BeginRun();
  runs_.Begin(HeaderOfRun(what), [this] { return port_.RunFault(); });
}

// A port chosen during the run serves the next one.
void frmMain::EndRun() {
  runs_.End();
  link_.SetPort(MenuPortName(CheckedPortNumber()));
}

RunHeader frmMain::HeaderOfRun(const std::string& what) const {
  RunHeader header{.what = what,
                   .tool = std::string("vk-n52-update ") + kToolVersion + ", Qt " + qVersion(),
                   .image = ImageSourceText().toStdString(),
                   .port = MenuPortName(run_port_),
                   .device = {},
                   .device_details = {}};
  if (!file_loaded_) {
    header.image += ", sum " + SumText(RangeCheckSum(*image_, MemoryImage::kFirstAddress,
                                                     MemoryImage::kLastAddress));
  }
  if (device_for_port_) header.device = device_for_port_(run_port_).value_or("");
  if (describe_device_ && !header.device.empty())
    header.device_details = describe_device_(header.device);
  return header;
}

void frmMain::ShowRunStatus(const std::string& text) {
  if (run_status_ != nullptr) run_status_->SetFullText(QString::fromStdString(text));
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    if (watched == ui_->Text1) {
      Text1_DblClick();
      return true;
    }
    if (watched == ui_->Label1) {
      Label1_DblClick();
      return true;
    }
  }
  if (watched == ui_->Text3) {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (drag->mimeData()->hasUrls()) drag->acceptProposedAction();
        return true;
      }
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        drop->acceptProposedAction();
        Text3_OLEDragDrop(*drop->mimeData());
        return true;
      }
      default:
        break;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// Closing while the receiver's flash is written asks first, without holding
// up the run; closing at any other time during a run, or answering "Stop",
// shuts the port, so the run fails at its next wait and unwinds without
// further boxes; the window then closes (RunExclusive).
void frmMain::closeEvent(QCloseEvent* event) {
  if (!link_busy_) {
    event->accept();
    return;
  }
  event->ignore();
  if (close_pending_ || stop_question_open_) return;
  if (!runs_.WritesFlash()) {
    StopRunAndClose();
    return;
  }
  stop_question_open_ = true;
  messages_.AskWithoutWaiting(StopWritingQuestion(), [this](bool stop) {
    stop_question_open_ = false;
    if (stop) StopRunAndClose();
  });
}

// The run may have ended while the question was open: then just close.
void frmMain::StopRunAndClose() {
  if (!link_busy_) {
    close();
    return;
  }
  close_pending_ = true;
  port_.Shut();
  messages_.Silence();
}

// Window decorations are known only once the window is shown; the outer size
// is set again then, so the frame counts into it as the layout intends.
void frmMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shown_once_) return;
  shown_once_ = true;
  QTimer::singleShot(0, this, [this] { ApplyOuterSize(StartupOuterSize()); });
}

void frmMain::ApplyOuterSize(QSize outer) {
  const QSize frame = frameGeometry().size() - geometry().size();
  resize(outer - frame);
}

}  // namespace vk
