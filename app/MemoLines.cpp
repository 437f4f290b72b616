#include "MemoLines.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <new>
#include <stdexcept>
#include <utility>

#include "typo/big_buffer.h"
#include "typo/line_breaks.h"
#include "typo/output_size.h"

namespace {

using Sci = QsciScintillaBase;

bool IsLineEnd(char c) {
  return c == '\n' || c == '\r';
}

}  // namespace

MemoLines::MemoLines(QsciScintilla& box) : box_(box), budget_(DefaultBudget()) {}

std::uint64_t MemoLines::DefaultBudget() {
  const std::uint64_t physical = typo::PhysicalMemory();
  return physical ? physical / 2 : std::uint64_t{1} << 30;
}

// The rule for how much a box may hold. A box of B bytes in L lines costs:
//  - the document: B bytes of text (no style bytes) and 4 bytes per line start, plus up to a
//    sixth more while the gap buffer grows, and for a moment the old buffer during a regrowth;
//  - the run that fills it: the lines it hands over and the undo-free append, about B more;
//  - a later duplicate removal of the box: the result (B; another B for a copy of the text when
//    its line breaks are not all LF) and, per line, a view, a sort key and an index (about 80
//    bytes).
// That is taken as 5 B + 96 L, and it must fit in the budget (half of the physical memory,
// which leaves room for the other box and the rest of the system).
std::uint64_t MemoLines::Footprint(const typo::OutputSize& size) {
  return 5 * size.bytes + 96 * size.lines;
}

std::uint64_t MemoLines::Length() const {
  return static_cast<std::uint64_t>(box_.SendScintilla(Sci::SCI_GETLENGTH));
}

char MemoLines::LastChar() const {
  const auto len = Length();
  return len ? static_cast<char>(
                   box_.SendScintilla(Sci::SCI_GETCHARAT, static_cast<unsigned long>(len - 1)))
             : '\0';
}

std::size_t MemoLines::Count() const {
  if (Length() == 0) return 0;
  const auto lines = static_cast<std::size_t>(box_.SendScintilla(Sci::SCI_GETLINECOUNT));
  // The empty line after a final line break is not a line of the list.
  return IsLineEnd(LastChar()) ? lines - 1 : lines;
}

std::string MemoLines::Get(std::size_t i) const {
  if (i >= Count()) throw std::out_of_range("List index out of bounds (" + std::to_string(i) + ")");
  const long start = box_.SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(i));
  const long end = box_.SendScintilla(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(i));
  std::string line(static_cast<std::size_t>(end - start) + 1, '\0');
  box_.SendScintilla(Sci::SCI_GETTEXTRANGE, start, end, line.data());
  line.pop_back();
  return line;
}

// The whole text in place: the character pointer gives Scintilla's buffer itself, with its gap
// moved to the end.
std::string_view MemoLines::Buffer() const {
  const auto len = Length();
  if (len == 0) return {};
  const auto* p =
      static_cast<const char*>(box_.SendScintillaPtrResult(Sci::SCI_GETCHARACTERPOINTER));
  // Moving the gap may need memory; Scintilla reports a failure as a null pointer.
  if (!p) {
    box_.SendScintilla(Sci::SCI_SETSTATUS, 0UL);
    throw std::bad_alloc();
  }
  return {p, static_cast<std::size_t>(len)};
}

std::string MemoLines::Text() const {
  std::string text(Buffer());
  if (text.find('\r') != std::string::npos) text = typo::NormalizeLineEnds(text);
  if (!text.empty() && text.back() != '\n') text.push_back('\n');
  return text;
}

std::optional<std::string_view> MemoLines::TextView() const {
  const std::string_view text = Buffer();
  if (text.find('\r') != std::string_view::npos) return std::nullopt;
  return text;
}

void MemoLines::Add(std::string_view s) {
  std::string line;
  line.reserve(s.size() + 1);
  line.append(s).push_back('\n');
  AddBlock(line, 1);
}

void MemoLines::AddBlock(std::string_view block, std::uint64_t lines) {
  (void)lines;
  if (block.empty()) return;
  StartChange();
  if (Length() && !IsLineEnd(LastChar()))
    box_.SendScintilla(Sci::SCI_APPENDTEXT, uintptr_t{1}, "\n");
  const auto before = Length();
  Reserve();
  box_.SendScintilla(Sci::SCI_APPENDTEXT, static_cast<uintptr_t>(block.size()), block.data());
  // Scintilla turns its own failures into a status instead of throwing: an append that ran out
  // of memory must not pass for a complete one.
  const long status = box_.SendScintilla(Sci::SCI_GETSTATUS);
  if (status != 0 || Length() != before + block.size()) {
    box_.SendScintilla(Sci::SCI_SETSTATUS, 0UL);
    FinishChange();
    if (status == Sci::SC_STATUS_BADALLOC) throw std::bad_alloc();
    throw std::runtime_error("The text box did not take the text (status " +
                             std::to_string(status) + ")");
  }
  box_.SendScintilla(Sci::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(Length()));
  FinishChange();
}

void MemoLines::Clear() {
  StartChange();
  box_.SendScintilla(Sci::SCI_CLEARALL);
  FinishChange();
}

void MemoLines::Prepare(const typo::OutputSize& incoming, bool replacing) {
  typo::OutputSize after = incoming;
  if (!replacing) {
    const auto len = Length();
    // An unterminated last line gets its line break first.
    after.bytes += len + (len && !IsLineEnd(LastChar()) ? 1 : 0);
    after.lines += Count();
  }
  if (after.bytes > kMaxBytes || Footprint(after) > budget_)
    throw std::runtime_error(typo::OversizeMessage(incoming, Footprint(after), kWhere));
  reserve_ = std::max(reserve_, after.bytes);
}

void MemoLines::ExpectBytes(std::uint64_t bytes) {
  reserve_ = std::max(reserve_, Length() + bytes);
}

// A run appends its output a block at a time. Left to itself, Scintilla grows its buffer by a
// sixth whenever it fills up, copying the whole text into fresh memory each time: some twenty
// copies of a large output. The first block of a run instead makes room for all of it, as the
// run announced in Prepare (taken here, after the run has cleared the box, since clearing
// frees the buffer).
void MemoLines::Reserve() {
  if (reserve_ == 0) return;
  const std::uint64_t bytes = std::exchange(reserve_, 0);
  if (bytes <= Length()) return;
  // Scintilla grows its buffer unless it has room to spare, also for the terminator it adds
  // when the text is read.
  box_.SendScintilla(Sci::SCI_ALLOCATE, static_cast<unsigned long>(bytes + 64));
}

// Programmatic changes are not recorded for undo: the undo history of a run's output would be
// a second copy of the whole text. The history is emptied after such a change, since what it
// held no longer matches the text. A box made read-only for the user (as during "Combo") still
// takes the program's changes: Scintilla would otherwise drop them silently.
//
// Nor are they announced one by one: QScintilla answers each change notice by counting the
// characters from the start of the text up to the change and by copying the changed text into a
// QString, which makes a run's appends quadratic and doubles its memory. One textChanged at the
// end stands for them.
void MemoLines::StartChange() {
  if (changing_) return;
  changing_ = true;
  readOnly_ = box_.SendScintilla(Sci::SCI_GETREADONLY) != 0;
  eventMask_ = box_.SendScintilla(Sci::SCI_GETMODEVENTMASK);
  box_.SendScintilla(Sci::SCI_SETREADONLY, 0UL);
  box_.SendScintilla(Sci::SCI_SETUNDOCOLLECTION, 0UL);
  box_.SendScintilla(Sci::SCI_SETMODEVENTMASK, 0UL);
}

void MemoLines::FinishChange() {
  if (!changing_ || Updating()) return;
  changing_ = false;
  box_.SendScintilla(Sci::SCI_SETMODEVENTMASK, static_cast<unsigned long>(eventMask_));
  box_.SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
  box_.SendScintilla(Sci::SCI_SETUNDOCOLLECTION, 1UL);
  box_.SendScintilla(Sci::SCI_SETREADONLY, static_cast<unsigned long>(readOnly_));
  box_.SendScintilla(Sci::SCI_SCROLLCARET);
  emit box_.textChanged();
}

void MemoLines::OnBeginUpdate() {
  box_.setUpdatesEnabled(false);
}

void MemoLines::OnEndUpdate() {
  reserve_ = 0;  // a run that failed does not leave its reservation to the next append
  FinishChange();
  box_.setUpdatesEnabled(true);
  box_.viewport()->repaint();
}
