#include "window/frmMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>
#include <chrono>

#include "engine/ServiceAccess.h"
#include "engine/Version.h"
#include "ui_frmMain.h"
#include "window/HelpMenu.h"
#include "window/PortMenu.h"
#include "window/ServiceReveal.h"

namespace vk {
namespace {

// How often the status bar looks again where the next run's port leads.
constexpr std::chrono::seconds kDeviceRecheck{2};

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

std::string QtToolkit() {
  return std::string("Qt ") + qVersion() + " (built with " QT_VERSION_STR ")";
}

}  // namespace

frmMain::frmMain(FormSeams seams, QWidget* parent)
    : QMainWindow(parent),
      ui_(SetUpControls(this)),
      view_(*ui_),
      status_lines_(*statusBar()),
      open_folder_(std::move(seams.open_folder)),
      session_(
          {.port = seams.port,
           .clock = seams.clock,
           .messages = seams.messages,
           .panel = view_,
           .widgets = view_,
           .post = [this](UiTask task) { Post(std::move(task)); },
           .log_folder = PathOfText(seams.log_folder),
           .tool = std::string("vk-n52-update ") + kToolVersion + ", Qt " + qVersion(),
           .devices = {std::move(seams.device_for_port), std::move(seams.is_pseudo_terminal),
                       std::move(seams.describe_device)},
           .show_run_status = [this](const LineText& line) { status_lines_.ShowRunStatus(line); },
           .show_log_trouble = [this](const LineText& line) { status_lines_.ShowLogTrouble(line); },
           .run_ended =
               [this] {
                 ShowNextRun();
                 FocusStart();
               }}) {
  ApplyFonts();
  setAcceptDrops(true);
  status_lines_.ShowImageSource(session_.ImageSourceLine());
  ConnectControls();
  Form_Load();
  auto* device_check = new QTimer(this);
  connect(device_check, &QTimer::timeout, this, &frmMain::ShowNextRun);
  device_check->start(kDeviceRecheck);
}

// A run still going is stopped and let end first: its last tasks refer to
// the window.
frmMain::~frmMain() {
  if (!session_.Busy()) return;
  session_.StopRun();
  while (session_.Busy()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

void frmMain::Post(UiTask task) {
  QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

// The session built the carried image already.
void frmMain::Form_Load() {
  mnuCom_Click(kFirstMenuPort);
  hidden_activate_counter_ = 0;
  ApplyOuterSize(StartupOuterSize());
}

QSize frmMain::StartupOuterSize() const {
  return kStartupOuterSize + QSize(0, statusBar()->sizeHint().height());
}

void frmMain::ApplyFonts() {
  ui_->cmdStart->setFont(GothicFont(kStartButtonPoints));
  ui_->Label1->setFont(GothicFont(kVersionLabelPoints));
}

void frmMain::ConnectControls() {
  port_menu_ = new PortMenu(*ui_->mnuPort, view_.PortItems(), session_,
                            [this](int number) { mnuCom_Click(number); });
  const HelpActions help = AddHelpMenu(*ui_->menubar);
  connect(help.show_log_folder, &QAction::triggered, this, &frmMain::mnuShowLogFolder_Click);
  connect(help.about, &QAction::triggered, this, &frmMain::mnuAbout_Click);
  for (QMenu* menu : ui_->menubar->findChildren<QMenu*>())
    connect(menu, &QMenu::aboutToHide, this, &frmMain::FocusStart, Qt::QueuedConnection);
  connect(ui_->cmdStart, &QPushButton::clicked, this, &frmMain::cmdStart_Click);
  ConnectServiceControls();
  for (QRadioButton* option : view_.SpeedOptions())
    connect(option, &QRadioButton::toggled, this, &frmMain::ShowNextRun);
  connect(ui_->mnuPort, &QMenu::aboutToShow, this, &frmMain::ShowNextRun);
  connect(ui_->txtPinNumber, &QLineEdit::textChanged, this, &frmMain::txtPinNumber_Change);
  ui_->Text1->installEventFilter(this);
  ui_->Label1->installEventFilter(this);
  ui_->Text3->installEventFilter(this);
}

void frmMain::ConnectServiceControls() {
  const std::array macros = {ui_->cmdMacro_0, ui_->cmdMacro_1, ui_->cmdMacro_2};
  for (int index = 0; index < static_cast<int>(macros.size()); ++index)
    connect(macros[index], &QPushButton::clicked, this, [this, index] { cmdMacro_Click(index); });
  for (const ServiceStep& step : ServiceSteps()) {
    connect(view_.ButtonOf(step.button), &QPushButton::clicked, this,
            [this, &step] { ServiceStep_Click(step.button); });
  }
  connect(ui_->Command3, &QPushButton::clicked, this, &frmMain::LoaderOnlyUpdate_Click);
  connect(ui_->Command2, &QPushButton::clicked, this, &frmMain::PortControl_Click);
  connect(ui_->cmdCheckSum, &QPushButton::clicked, this, &frmMain::cmdCheckSum_Click);
}

// During a run the check mark already shows the next run's port.
void frmMain::mnuCom_Click(int index) {
  port_menu_->Check(index);
  session_.ChoosePort(index);
  ShowNextRun();
}

void frmMain::ShowNextRun() { status_lines_.ShowNextRun(session_.NextRunLine()); }

void frmMain::Text1_DblClick() {
  if (CountsToReveal(hidden_activate_counter_)) RevealServiceControls();
}

void frmMain::Label1_DblClick() {
  if (!CountsToReveal(version_label_clicks_)) return;
  RevealServiceControls();
  GrowToShowServiceControls();
}

void frmMain::RevealServiceControls() {
  for (QWidget* control : ServiceControls(*ui_)) control->setVisible(true);
}

// Most of the revealed controls lie beyond the start-up size; the window grows
// (never shrinks) until all of them and the status bar fit.
void frmMain::GrowToShowServiceControls() {
  const QPoint corner =
      ui_->centralwidget->mapTo(this, AreaOf(ServiceControls(*ui_)).bottomRight());
  const QSize needed(corner.x() + kRevealMargin,
                     corner.y() + kRevealMargin + statusBar()->height());
  resize(size().expandedTo(needed));
}

// Where the desktop has no file manager to open it, a box gives the path.
void frmMain::mnuShowLogFolder_Click() {
  const QString folder = QString::fromStdString(session_.LogFolder().string());
  QDir().mkpath(folder);
  if (!open_folder_ || !open_folder_(folder)) session_.ShowLogFolder();
}

void frmMain::mnuAbout_Click() { session_.ShowAbout(QtToolkit()); }

void frmMain::FocusStart() {
  if (ui_->cmdStart->isEnabled()) ui_->cmdStart->setFocus(Qt::OtherFocusReason);
}

void frmMain::txtPinNumber_Change() {
  const std::string_view caption = StartCaption(ui_->txtPinNumber->text().toStdString());
  ui_->cmdStart->setText(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
}

void frmMain::cmdStart_Click() { session_.Start(); }

void frmMain::cmdMacro_Click(int index) { session_.RunMacro(index); }

void frmMain::ServiceStep_Click(Button button) { session_.RunServiceStep(button); }

void frmMain::LoaderOnlyUpdate_Click() { session_.RunLoaderOnlyUpdate(); }

void frmMain::PortControl_Click() { session_.RunPortControl(); }

void frmMain::cmdCheckSum_Click() {
  session_.ShowCheckSum(ui_->txtCsStt->text().toStdString(), ui_->txtCsStp->text().toStdString());
}

// Only the first file of a drop is loaded; a drop without a file, or one that
// comes while a run sends the image, is ignored.
void frmMain::Text3_OLEDragDrop(const QMimeData& data) {
  if (session_.Busy() || !data.hasUrls() || data.urls().isEmpty()) return;
  const QUrl first = data.urls().first();
  if (!first.isLocalFile()) return;
  ui_->Text3->setText(QDir::toNativeSeparators(first.toLocalFile()));
  session_.LoadImageFile(PathOfText(ui_->Text3->text()));
  status_lines_.ShowImageSource(session_.ImageSourceLine());
}

void frmMain::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void frmMain::dropEvent(QDropEvent* event) {
  event->acceptProposedAction();
  Text3_OLEDragDrop(*event->mimeData());
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick && DoubleClicked(watched)) return true;
  if (watched == ui_->Text3 && FileDragged(event)) return true;
  return QMainWindow::eventFilter(watched, event);
}

bool frmMain::DoubleClicked(QObject* watched) {
  if (watched == ui_->Text1) {
    Text1_DblClick();
    return true;
  }
  if (watched == ui_->Label1) {
    Label1_DblClick();
    return true;
  }
  return false;
}

bool frmMain::FileDragged(QEvent* event) {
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
      return false;
  }
}

// The session decides: close now, ask first, or stop the run and close once
// it has ended.
void frmMain::closeEvent(QCloseEvent* event) {
  if (session_.CloseRequested([this] { close(); })) {
    event->accept();
  } else {
    event->ignore();
  }
}

// Window decorations are known only once the window is shown; the outer size
// is set again then, so the frame counts into it as the layout intends.
void frmMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shown_once_) return;
  shown_once_ = true;
  QTimer::singleShot(0, this, [this] { ApplyOuterSize(StartupOuterSize()); });
}

// Back from another window, the user may have plugged in an adapter.
void frmMain::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) ShowNextRun();
}

void frmMain::ApplyOuterSize(QSize outer) {
  const QSize frame = frameGeometry().size() - geometry().size();
  resize(outer - frame);
}

}  // namespace vk
