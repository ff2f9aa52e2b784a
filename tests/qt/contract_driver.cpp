// The contracts' hooks for the Qt window: its surface, and the window driven
// by Qt's events.
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "base/keys.h"
#include "contract/contract.h"
#include "platform/qt/game_window.h"
#include "platform/qt/text_painter.h"
#include "render/software_surface.h"

// Each surface the contracts ask for is a software surface, handed paintText to draw its text.
std::unique_ptr<DrawingSurface> makeSurface() { return std::make_unique<SoftwareSurface>(paintText); }

namespace {

// Drives a real GameWindow over the given mid-end: each hook acts through the window or Qt's test
// functions, and most follow with an event pass so the effect has landed before the contract
// checks it.
class QtDriver final : public WindowDriver {
 public:
  // The window is shown and pending events are handled before the constructor returns, so the
  // first hook meets a window already on screen.
  explicit QtDriver(MidEnd& midEnd) : midEnd_(midEnd), window_(midEnd) {
    window_.show();
    QApplication::processEvents();
  }
  void tick() override { midEnd_.tick(); }  // what the timer's timeout does
  void choose(Command command) override { window_.action(command)->trigger(); }
  void pressCloseBox() override { window_.close(); }
  void movePointer(Point p) override { QTest::mouseMove(&window_.view(), QPoint(p.x, p.y)); }
  void resizeClient(Point size) override {
    // The window's size minus the view's is what the frame and menu add around the client. For a
    // 632 by 450 window over a 632 by 424 view, asking for 800 by 600 gives 800 by 626.
    window_.resize(window_.size() + QSize(size.x, size.y) - window_.view().size());
  }
  void expose() override { window_.view().repaint(); }
  void settle() override { QTest::qWait(100); }  // long enough for the paints Qt has queued
  bool isOpen() override { return window_.isVisible(); }
  void answerAbout(std::function<void()> during) override {
    // The box is modal, so its own loop runs inside the command; a zero-delay timer fires within
    // that loop, runs during while the box is up, then clicks its first push button. It must be
    // set before the command that opens the box.
    QTimer::singleShot(0, [during] {
      during();
      QApplication::activeModalWidget()->findChild<QPushButton*>()->click();
    });
  }
  Point clientSize() override { return {window_.view().width(), window_.view().height()}; }
  void activate(bool active) override {
    // A null window leaves no window of the application active.
    QApplication::setActiveWindow(active ? &window_ : nullptr);
    QApplication::processEvents();
  }
  void minimise(bool minimised) override {
    minimised ? window_.showMinimized() : window_.showNormal();
    QApplication::processEvents();
  }
  // Letters have the same codes in Qt.
  void pressKey(int32_t key) override {
    // Function keys are counted from KeyF1 onto Qt::Key_F1, so KeyF1 + 10 becomes Qt::Key_F11.
    QTest::keyClick(&window_.view(), key == KeyReturn ? Qt::Key_Return
                                     : key >= KeyF1   ? static_cast<Qt::Key>(Qt::Key_F1 + (key - KeyF1))
                                                      : static_cast<Qt::Key>(key));
  }
  std::string title() override { return window_.windowTitle().toStdString(); }
  bool isChecked(Command command) override { return window_.action(command)->isChecked(); }

 private:
  MidEnd& midEnd_;
  GameWindow window_;
};

}  // namespace

std::unique_ptr<WindowDriver> openWindow(MidEnd& midEnd) { return std::make_unique<QtDriver>(midEnd); }
