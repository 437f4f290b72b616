#include "Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>

namespace {

// Loads the first catalog `name`_<language>.qm found, trying the user's languages in order of
// preference and, for each, the folders in order. A language without a catalog in any folder
// gives way to the next one, as gettext does.
bool LoadCatalog(QTranslator& translator, const QString& name, const QStringList& folders) {
  for (const QString& language : QLocale::system().uiLanguages()) {
    const QLocale locale(language);
    if (locale.language() == QLocale::C) continue;
    for (const QString& folder : folders)
      if (translator.load(locale, name, QStringLiteral("_"), folder)) return true;
  }
  return false;
}

void Install(QCoreApplication& app, const QString& name, const QStringList& folders) {
  auto* translator = new QTranslator(&app);
  if (LoadCatalog(*translator, name, folders))
    QCoreApplication::installTranslator(translator);
  else
    delete translator;
}

}  // namespace

void InstallTranslations(QCoreApplication& app) {
  const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // On Windows Qt's catalog is embedded, as the program's own QScintilla catalogs are
  // everywhere (app/CMakeLists.txt).
  const QString embedded = QStringLiteral(":/translations");
  Install(app, QStringLiteral("qtbase"), {embedded, qtFolder});
  Install(app, QStringLiteral("qscintilla"), {embedded, qtFolder});
}
