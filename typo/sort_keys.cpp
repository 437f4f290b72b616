// Sort keys of lower-cased lines, from ICU or from per-character pieces.
#include "typo/sort_keys.h"

#include "typo/line_collator.h"

#include <unicode/ustring.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace typo {

void CheckIcu(UErrorCode status, const char* what) {
  if (U_FAILURE(status)) throw std::runtime_error(std::string(what) + ": " + u_errorName(status));
}

BlockedSet MakeBlockedSet(const UCollator* collator) {
  UErrorCode status = U_ZERO_ERROR;
  if (ucol_getAttribute(collator, UCOL_NUMERIC_COLLATION, &status) != UCOL_OFF ||
      ucol_getAttribute(collator, UCOL_CASE_LEVEL, &status) != UCOL_OFF || U_FAILURE(status))
    return nullptr;
  BlockedSet contractions(uset_openEmpty());
  ucol_getContractionsAndExpansions(collator, contractions.get(), nullptr, true, &status);
  if (U_FAILURE(status)) return nullptr;
  BlockedSet blocked(uset_openEmpty());
  std::u16string s(64, u'\0');
  for (std::int32_t i = 0, n = uset_getItemCount(contractions.get()); i < n; ++i) {
    UChar32 start, end;
    std::int32_t len;
    for (;;) {
      status = U_ZERO_ERROR;
      len = uset_getItem(contractions.get(), i, &start, &end, s.data(),
                         static_cast<std::int32_t>(s.size()), &status);
      if (status != U_BUFFER_OVERFLOW_ERROR) break;
      s.resize(static_cast<std::size_t>(len));
    }
    if (U_FAILURE(status)) return nullptr;
    std::int32_t j = 0;
    if (len > 0) U16_FWD_1(s.data(), j, len);  // the first character starts nothing alone
    while (j < len) {
      UChar32 c;
      U16_NEXT(s.data(), j, len, c);
      uset_add(blocked.get(), c);
    }
  }
  uset_freeze(blocked.get());
  return blocked;
}

KeyMaker::KeyMaker(const UCollator* prototype, const std::string& locale,
                   UColAttributeValue strength, const USet* blocked)
    : locale_(locale), blocked_(strength == UCOL_PRIMARY ? blocked : nullptr) {
  UErrorCode status = U_ZERO_ERROR;
  collator_ = ucol_clone(prototype, &status);
  CheckIcu(status, "Cannot copy the collation");
  ucol_setStrength(collator_, strength);
  if (blocked_) {
    pieces_ = std::make_unique<Piece[]>(kPieceLimit);
    AppendIcu("", tail_);
  }
}

KeyMaker::~KeyMaker() {
  ucol_close(collator_);
}

bool KeyMaker::AppendPieces(std::string_view line, std::string& key) {
  const std::size_t start = key.size();
  // Pieces are gathered in a local buffer: whole-piece stores, one append per buffer.
  char buf[256];
  char* out = buf;
  const auto* p = reinterpret_cast<const unsigned char*>(line.data());
  const std::size_t n = line.size();
  for (std::size_t i = 0; i < n;) {
    char32_t c = p[i];
    if (c < 0x80) {
      ++i;
    } else if (c >= 0xC2 && c <= 0xC5 && i + 1 < n && (p[i + 1] & 0xC0) == 0x80) {
      c = ((c & 0x1F) << 6) | (p[i + 1] & 0x3F);
      i += 2;
    } else {
      key.resize(start);
      return false;
    }
    const Piece& piece = pieces_[c];
    if (piece.state != kAdmitted && (piece.state == kRefused || !Admit(c))) {
      key.resize(start);
      return false;
    }
    if (out + sizeof piece.bytes > buf + sizeof buf) {
      key.append(buf, static_cast<std::size_t>(out - buf));
      out = buf;
    }
    std::memcpy(out, piece.bytes, sizeof piece.bytes);
    out += piece.size;
  }
  key.append(buf, static_cast<std::size_t>(out - buf));
  key += tail_;
  return true;
}

bool KeyMaker::Admit(char32_t c) {
  Piece& piece = pieces_[c];
  piece.state = kRefused;
  const std::string utf8 = Utf8(c);
  // Its lower-case form must stay clear of contractions...
  const std::int32_t len = Lower(utf8);
  for (std::int32_t j = 0; j < len;) {
    UChar32 lc;
    U16_NEXT(lower_.data(), j, len, lc);
    if (uset_contains(blocked_, lc)) return false;
  }
  // ...its own key must be a piece followed by the empty line's key...
  std::string key;
  AppendIcu(utf8, key);
  if (!key.ends_with(tail_) || key.size() - tail_.size() > sizeof piece.bytes) return false;
  piece.size = static_cast<std::uint8_t>(key.size() - tail_.size());
  std::memcpy(piece.bytes, key.data(), piece.size);
  // ...and next to itself and to every admitted character, the pieces must simply add up.
  const auto joins = [&](char32_t a, char32_t b) {
    std::string pair;
    AppendIcu(Utf8(a) + Utf8(b), pair);
    const Piece &pa = pieces_[a], &pb = pieces_[b];
    return pair == std::string(pa.bytes, pa.size) + std::string(pb.bytes, pb.size) + tail_;
  };
  if (!joins(c, c)) return false;
  for (char32_t other : admitted_)
    if (!joins(c, other) || !joins(other, c)) return false;
  piece.state = kAdmitted;
  admitted_.push_back(c);
  return true;
}

std::string KeyMaker::Utf8(char32_t c) {
  if (c < 0x80) return std::string(1, static_cast<char>(c));
  return {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
}

std::int32_t KeyMaker::Lower(std::string_view line) {
  // Past the limit the lengths below would not fit ICU's 32 bits.
  if (line.size() > kLongestSortableLine) throw LineTooLongToSort(line.size());
  UErrorCode status = U_ZERO_ERROR;
  std::int32_t len = 0;
  utf16_.resize(line.size() + 1);
  u_strFromUTF8WithSub(utf16_.data(), static_cast<std::int32_t>(utf16_.size()), &len, line.data(),
                       static_cast<std::int32_t>(line.size()), 0xFFFD, nullptr, &status);
  CheckIcu(status, "Cannot read a line");
  for (;;) {
    status = U_ZERO_ERROR;
    lower_.resize(std::max<std::size_t>(lower_.size(), static_cast<std::size_t>(len) + 1));
    const std::int32_t n = u_strToLower(lower_.data(), static_cast<std::int32_t>(lower_.size()),
                                        utf16_.data(), len, locale_.c_str(), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      lower_.resize(static_cast<std::size_t>(n) + 1);
      continue;
    }
    CheckIcu(status, "Cannot lower-case a line");
    return n;
  }
}

void KeyMaker::AppendIcu(std::string_view line, std::string& key) {
  const std::int32_t len = Lower(line);
  for (;;) {
    const std::int32_t need = ucol_getSortKey(collator_, lower_.data(), len, scratch_.data(),
                                              static_cast<std::int32_t>(scratch_.size()));
    if (need <= 0) throw std::runtime_error("Cannot build a sort key");
    if (static_cast<std::size_t>(need) <= scratch_.size()) {
      key.append(reinterpret_cast<const char*>(scratch_.data()), static_cast<std::size_t>(need));
      return;
    }
    scratch_.resize(static_cast<std::size_t>(need));
  }
}

}  // namespace typo
