// The window's large runs, timed in-process on any Qt platform (offscreen for `make bench`):
//   window_bench --words=FILE --mode=bare|window
// bare: the bare text box loading the combined output of the words from a ready buffer.
// window: the real window doing "Combo" on the words, then Ctrl+A plus copy in its output box,
// then "Remove duplicates" there (its memory growth at its peak measured from just before).
// Prints one JSON object, times in seconds and memory in bytes. One measurement a process, so
// that memory growth is measured from a fresh start; the caller runs the modes side by side.
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "Application.h"
#include "MemoBox.h"
#include "Unit1.h"
#include "typo/generators.h"

namespace {

using Sci = QsciScintillaBase;

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Resident memory now and at its peak since the last ResetPeak, in bytes.
long long StatusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::size_t len = std::strlen(field);
  while (std::getline(in, line))
    if (line.compare(0, len, field) == 0 && line.size() > len && line[len] == ':')
      return std::stoll(line.substr(len + 1));
  return 0;
}
long long Rss() {
  return StatusKb("VmRSS") * 1024;
}
long long PeakRss() {
  return StatusKb("VmHWM") * 1024;
}
void ResetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

void Settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

unsigned long long U(std::uint64_t n) {
  return static_cast<unsigned long long>(n);
}

// The bare box: one append of the ready text, undo collection off, then a paint.
void Bare(const std::string& words) {
  const typo::NeighbourTable dic = typo::MakeTurkishQ();
  typo::StringSink ready;
  {
    typo::VariantWriter out(ready);
    for (typo::TypoKind kind : typo::kComboOrder) typo::Generator{kind, &dic}.Generate(words, out);
    out.Flush();
  }
  auto box = std::make_unique<TMemo>();
  box->resize(400, 500);
  box->show();
  if (!QTest::qWaitForWindowExposed(box.get())) throw std::runtime_error("the box was not shown");
  Settle();
  const long long before = Rss();
  ResetPeak();
  const double t0 = Now();
  box->SendScintilla(Sci::SCI_SETUNDOCOLLECTION, 0UL);
  box->SendScintilla(Sci::SCI_APPENDTEXT, static_cast<uintptr_t>(ready.text.size()),
                     ready.text.data());
  box->viewport()->repaint();
  Settle();
  const double load = Now() - t0;
  const long long growth = Rss() - before, peak = PeakRss() - before;
  if (static_cast<std::uint64_t>(box->SendScintilla(Sci::SCI_GETLINECOUNT)) != ready.count + 1)
    throw std::runtime_error("the bare box did not take every line");
  std::printf(
      "{\"lines\": %llu, \"bytes\": %llu, \"load\": %.4f, \"growth\": %lld, "
      "\"growth_peak\": %lld}\n",
      U(ready.count), U(ready.text.size()), load, growth, peak);
}

void Window(const std::string& words) {
  auto form = std::make_unique<TForm2>();
  form->show();
  if (!QTest::qWaitForWindowExposed(form.get()))
    throw std::runtime_error("the window was not shown");
  form->Memo1Lines().AddBlock(words, 0);
  Settle();

  const long long before = Rss();
  ResetPeak();
  double t0 = Now();
  form->Button5->click();
  Settle();
  const double combo = Now() - t0;
  const long long growth = Rss() - before, peak = PeakRss() - before;
  const std::uint64_t lines = form->Memo2Lines().Count();
  const auto bytes = static_cast<std::uint64_t>(form->Memo2->SendScintilla(Sci::SCI_GETLENGTH));

  QApplication::clipboard()->clear();
  form->Memo2->setFocus();
  t0 = Now();
  QTest::keyClick(form->Memo2, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(form->Memo2, Qt::Key_C, Qt::ControlModifier);
  const double copy = Now() - t0;
  const auto copied = static_cast<std::uint64_t>(QApplication::clipboard()->text().toUtf8().size());

  const long long beforeDedupe = Rss();
  ResetPeak();
  t0 = Now();
  form->Button7->click();
  Settle();
  const double dedupe = Now() - t0;
  const long long dedupePeak = PeakRss() - beforeDedupe;
  const auto dedupedBytes =
      static_cast<std::uint64_t>(form->Memo2->SendScintilla(Sci::SCI_GETLENGTH));
  std::printf(
      "{\"lines\": %llu, \"bytes\": %llu, \"combo\": %.4f, \"copy\": %.4f, \"dedupe\": %.4f, "
      "\"growth\": %lld, \"growth_peak\": %lld, \"copied_bytes\": %llu, \"deduped_lines\": %llu, "
      "\"deduped_bytes\": %llu, \"dedupe_growth_peak\": %lld}\n",
      U(lines), U(bytes), combo, copy, dedupe, growth, peak, U(copied),
      U(form->Memo2Lines().Count()), U(dedupedBytes), dedupePeak);
}

}  // namespace

int main(int argc, char** argv) {
  TApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  std::setlocale(LC_NUMERIC, "C");  // Qt took the user's locale: keep the JSON's full stops
  std::string path, mode;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--words=", 8) == 0) path = argv[i] + 8;
    if (std::strncmp(argv[i], "--mode=", 7) == 0) mode = argv[i] + 7;
  }
  std::ifstream in(path, std::ios::binary);
  if (path.empty() || !in || (mode != "bare" && mode != "window")) {
    std::cerr << "usage: window_bench --words=FILE --mode=bare|window\n";
    return 2;
  }
  std::ostringstream all;
  all << in.rdbuf();
  try {
    if (mode == "bare")
      Bare(all.str());
    else
      Window(all.str());
  } catch (const std::exception& e) {
    std::cerr << "window_bench: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
