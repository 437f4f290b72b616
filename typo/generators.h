// The five typo generators and the runs that drive them over a LineList.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "typo/ascii_folding.h"
#include "typo/output_size.h"
#include "typo/line_list.h"
#include "typo/neighbour_table.h"
#include "typo/variant_writer.h"

namespace typo {

// Each generator writes the variants of one line, in its fixed order, to `out`.
void MissingLetterTypos(std::string_view line, VariantWriter& out);
void SwappedLetterTypos(std::string_view line, VariantWriter& out);
void DoubledLetterTypos(std::string_view line, VariantWriter& out);
void WrongKeyTypos(std::string_view line, const NeighbourTable& dic, VariantWriter& out);
void ExtraKeyTypos(std::string_view line, const NeighbourTable& dic, VariantWriter& out);
// Letters written without their marks (walk::Ascii); not one of the window's kinds.
void AsciiTypos(std::string_view line, const AsciiFolding& folding, VariantWriter& out);
// Every i typed as ı and every İ as I (walk::Dotless); not one of the window's kinds.
void DotlessTypos(std::string_view line, VariantWriter& out);

// Ascii, Dotless and AsciiPart are not among the window's kinds.
enum class TypoKind {
  MissingLetter,
  SwappedLetter,
  WrongKey,
  DoubledLetter,
  ExtraKey,
  Ascii,
  Dotless,
  AsciiPart,  // the combinations of marked letters Ascii leaves out (walk::AsciiPart)
  // Not the window's either: every i but one as ı (dotless in part), a letter replaced by one
  // of its kind that is no neighbour of it, a letter put in where no neighbour and no doubling
  // puts it.
  DotlessPart,
  OtherKey,
  OtherExtra
};

// A step applied to every variant of a kind: A of the two-step kind A+B, whose variants are A's
// of each of B's (walk::TwoStep).
enum class TypoStep : std::uint8_t {
  None,
  Ascii,    // every marked letter written without its marks at once
  Dotless,  // every i as ı and every İ as I
};

// A kind as a run names it: a kind alone, or the two-step kind of `then` after `kind`.
struct KindStep {
  TypoKind kind;
  TypoStep then = TypoStep::None;
  friend bool operator==(const KindStep&, const KindStep&) = default;
};

// Whether `k` is a kind that can run: every kind alone; ascii after a typing kind; dotless after
// a typing kind, Ascii or AsciiPart. The error model scores these.
constexpr bool IsTypingKind(TypoKind kind) {
  return kind <= TypoKind::ExtraKey;
}
constexpr bool IsRunnable(KindStep k) {
  switch (k.then) {
    case TypoStep::None:
      return true;
    case TypoStep::Ascii:
      return IsTypingKind(k.kind);
    case TypoStep::Dotless:
      return IsTypingKind(k.kind) || k.kind == TypoKind::Ascii || k.kind == TypoKind::AsciiPart;
  }
  return false;
}

// The stages of a combined run, in order.
inline constexpr TypoKind kComboOrder[] = {TypoKind::MissingLetter, TypoKind::SwappedLetter,
                                           TypoKind::WrongKey, TypoKind::DoubledLetter,
                                           TypoKind::ExtraKey};

// Whether a kind reads the ASCII rules (Generator::ascii), or the neighbour table (dic): other-key
// and other-extra read it for what they leave to the keyboard kinds.
constexpr bool WritesWithoutMarks(KindStep k) {
  return k.kind == TypoKind::Ascii || k.kind == TypoKind::AsciiPart || k.then == TypoStep::Ascii;
}
constexpr bool StrikesKeys(KindStep k) {
  return k.kind == TypoKind::WrongKey || k.kind == TypoKind::ExtraKey ||
         k.kind == TypoKind::OtherKey || k.kind == TypoKind::OtherExtra;
}

// One generator, ready to run: its kind and what it reads besides the line: the neighbour table
// for the keyboard kinds, the ASCII rules for ascii; for a two-step kind, the step applied to
// each of the kind's variants.
struct Generator {
  TypoKind kind;
  const NeighbourTable* dic = nullptr;  // required for WrongKey, ExtraKey, OtherKey, OtherExtra
  const AsciiFolding* ascii = nullptr;  // required for Ascii, AsciiPart and TypoStep::Ascii
  TypoStep then = TypoStep::None;       // IsRunnable({kind, then}), or std::invalid_argument

  KindStep Kind() const { return {kind, then}; }

  void operator()(std::string_view line, VariantWriter& out) const;
  // Exact size of the variants of `line`, computed without producing them.
  OutputSize Measure(std::string_view line) const;
  // Exact size of the variants of every line of `text` (LF-terminated lines).
  OutputSize MeasureText(std::string_view text) const;
  // Variants of every line of `text`, in order.
  void Generate(std::string_view text, VariantWriter& out) const;
};

// The variants of one line as strings (tests and small callers).
std::vector<std::string> Variants(const Generator& g, std::string_view line);

// Runs `g` over every input line and appends the variants to `output`, in one update batch;
// clears `output` first when `clearFirst`. Throws (leaving both lists unchanged) when
// `output.Prepare` refuses the result's size.
void RunGenerator(const Generator& g, const LineList& input, LineList& output, bool clearFirst);

// Clears `output` once, then runs the five generators in kComboOrder, each in its own update
// batch, calling `pause` between two stages (four times). The size of the whole result is
// checked before anything changes.
void ComboRun(const NeighbourTable& dic, const LineList& input, LineList& output,
              const std::function<void()>& pause = {});

}  // namespace typo
