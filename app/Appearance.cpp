#include "Appearance.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr const char* kWineTahoma = "/usr/share/wine/fonts/tahoma.ttf";

QString WindowFamily() {
  static const QString family = [] {
    if (QFontDatabase::hasFamily("Tahoma")) return QString("Tahoma");
    // Wine's fonts sit outside fontconfig's folders, so Qt only sees them when registered.
    const int id = QFontDatabase::addApplicationFont(kWineTahoma);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (!families.isEmpty()) return families.first();
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
  }();
  return family;
}

QString MemoFamily() {
  static const QString family = [] {
    for (const char* name : {"Courier New", "Liberation Mono"})
      if (QFontDatabase::hasFamily(name)) return QString(name);
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
  }();
  return family;
}

QPixmap IconImage(int size) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal s = size;
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x1f, 0x5f, 0xa8));
  p.drawRoundedRect(QRectF(0, 0, s, s), s * 0.18, s * 0.18);
  // A white "T" with a red wavy underline: a letter and its typo.
  p.setBrush(Qt::white);
  p.drawRect(QRectF(s * 0.2, s * 0.16, s * 0.6, s * 0.16));
  p.drawRect(QRectF(s * 0.42, s * 0.16, s * 0.16, s * 0.5));
  QPainterPath wave;
  wave.moveTo(s * 0.16, s * 0.8);
  for (int i = 0; i < 4; ++i)
    wave.quadTo(s * (0.2 + 0.17 * i), s * (i % 2 ? 0.9 : 0.7), s * (0.245 + 0.17 * i), s * 0.8);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0xe0, 0x30, 0x30), std::max(1.0, s * 0.07)));
  p.drawPath(wave);
  return pm;
}

}  // namespace

QFont WindowFont() {
  QFont f(WindowFamily());
  f.setPixelSize(11);
  return f;
}

QFont MemoFont() {
  QFont f(MemoFamily());
  f.setStyleHint(QFont::TypeWriter);
  // Point size: QScintilla takes its font sizes in points.
  f.setPointSize(9);
  return f;
}

QIcon AppIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 256}) icon.addPixmap(IconImage(size));
  return icon;
}
