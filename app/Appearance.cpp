#include "Appearance.h"

#include <QFontDatabase>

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
  // The resource lives in this static library: the linker keeps it only when asked to.
  Q_INIT_RESOURCE(icons);
  QIcon icon;
  for (int size : {16, 24, 32, 48, 256})
    icon.addFile(QString(":/icons/brisvane-typo-generator-%1.png").arg(size), QSize(size, size));
  return icon;
}
