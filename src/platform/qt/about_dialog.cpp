/*
 * Builds the modal about box: five centred text lines and one default button, all taken from
 * aboutTexts() and placed in dialog units worked out from the box's own font, so the layout grows
 * with that font.
 */
#include "platform/qt/about_dialog.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include "platform/qt/fonts.h"
#include "window/tables.h"

namespace {

// The box is laid out in dialog units: a quarter of the font's average
// character width across, an eighth of its height down.
struct DialogUnits {
  int baseX, baseY;
  QRect toPixels(int x, int y, int w, int h) const {
    return QRect(x * baseX / 4, y * baseY / 8, w * baseX / 4, h * baseY / 8);
  }
};

// The 52 letters measure twice the average width, so dividing by 26 and halving with +1 rounds it:
// an advance of 364 gives 364/26 = 14 and (14+1)/2 = 7.
DialogUnits unitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  return {(metrics.horizontalAdvance(alphabet) / 26 + 1) / 2, metrics.height()};
}

}  // namespace

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  const AboutTexts& texts = aboutTexts();
  setWindowTitle(QString::fromLatin1(texts.caption));
  setModal(true);
  setFont(dialogFont("Verdana", 10));
  const DialogUnits units = unitsOf(font());
  const int lineTops[] = {9, 25, 40, 50, 60};
  for (int i = 0; i < 5; ++i) {
    auto* line = new QLabel(QString::fromLatin1(texts.lines[i]), this);
    line->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    line->setGeometry(units.toPixels(0, lineTops[i], 191, 8));
  }
  auto* ok = new QPushButton(QString::fromLatin1(texts.button), this);
  ok->setDefault(true);
  ok->setGeometry(units.toPixels(79, 73, 32, 14));
  // The button closes the box with result 1.
  connect(ok, &QPushButton::clicked, this, [this] { done(1); });
  // With baseX 7 the box is 191*7/4 = 334 pixels wide.
  setFixedSize(units.toPixels(0, 0, 191, 91).size());
}
