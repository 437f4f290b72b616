// The platform's own texts in the user's language: the boxes' right-click edit menu and the
// error box's buttons. The window's own texts are fixed and are not translated.
#pragma once

class QCoreApplication;

// Installs, for the user's languages (LANGUAGE, then LC_ALL, LC_MESSAGES or LANG), Qt's
// catalog from its translations folder and a catalog for QScintilla's edit menu: the program's
// own where it has one (Turkish), else QScintilla's. With none found the texts stay English.
void InstallTranslations(QCoreApplication& app);
