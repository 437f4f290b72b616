#include "Application.h"

#include <QFileInfo>
#include <QMessageBox>
#include <exception>
#include <new>

#include "Appearance.h"
#include "Translations.h"
#include "typo/version.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationVersion(typo::kVersion);
  setWindowIcon(AppIcon());
  InstallTranslations(*this);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ShowCurrentException();
  }
  return true;  // the handler ran, and failed: the event goes no further
}

void TApplication::ShowCurrentException() {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    ShowException("Out of memory");
  } catch (const std::exception& e) {
    ShowException(QString::fromUtf8(e.what()));
  } catch (...) {
    ShowException("Unknown error");
  }
}

void TApplication::ShowException(const QString& message) {
  QString file = QCoreApplication::applicationFilePath();
  if (file.isEmpty() && !QCoreApplication::arguments().isEmpty())
    file = QCoreApplication::arguments().first();
  QMessageBox box(QMessageBox::Critical, ErrorBoxCaption(file), ErrorBoxText(message),
                  QMessageBox::Ok, QApplication::activeWindow());
  box.exec();
}

QString ErrorBoxText(const QString& message) {
  if (message.isEmpty() || message.back().unicode() <= 0x2E) return message;
  return message + '.';
}

QString ErrorBoxCaption(const QString& programFile) {
  QString name = QFileInfo(programFile).fileName();
  name.truncate(name.indexOf('.') < 0 ? name.size() : name.indexOf('.'));
  if (name.size() > 1) name = name.left(1) + name.mid(1).toLower();
  return name;
}
