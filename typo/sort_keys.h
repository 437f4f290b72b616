// Sort keys of lower-cased lines: ICU's, and for lines of common characters the same bytes put
// together from per-character pieces at a tenth of the cost.
#pragma once

#include <unicode/ucol.h>
#include <unicode/uset.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace typo {

// Throws std::runtime_error("what: ICU's error name") when `status` is a failure.
void CheckIcu(UErrorCode status, const char* what);

// The second and later characters of every contraction (several characters that sort as one,
// "ch" in Czech) and of every context a character's weight depends on: a line without them sorts
// character by character. Null when numeric collation or the case level would join characters
// too.
struct USetCloser {
  void operator()(USet* set) const { uset_close(set); }
};
using BlockedSet = std::unique_ptr<USet, USetCloser>;
BlockedSet MakeBlockedSet(const UCollator* collator);

// Builds sort keys of lower-cased lines at one strength. Each thread needs its own: the collator
// is cloned and the scratch buffers are reused between lines.
//
// Given a blocked set (primary strength), keys of lines made of common characters are put
// together from per-character pieces, byte for byte the key ICU builds, at a tenth of the cost.
// ICU writes a primary key weight after weight; apart from contractions, which the blocked set
// keeps out, a weight's bytes depend only on the weight before it (leading bytes shared with it
// are left out). So when the key of every pair of characters is their two pieces one after the
// other, the same holds for every line made of them. Characters are admitted as lines bring them,
// each checked against itself and every character admitted before; a line with any other
// character gets ICU's key.
class KeyMaker {
 public:
  KeyMaker(const UCollator* prototype, const std::string& locale, UColAttributeValue strength,
           const USet* blocked = nullptr);
  ~KeyMaker();
  KeyMaker(const KeyMaker&) = delete;
  KeyMaker& operator=(const KeyMaker&) = delete;

  // Appends the key of `line` to `key`. The key ends with its only zero byte.
  void Append(std::string_view line, std::string& key) {
    if (!pieces_ || !AppendPieces(line, key)) AppendIcu(line, key);
  }

 private:
  // The characters with pieces: ASCII, Latin-1 and Latin Extended-A (Turkish among them), one
  // or two bytes in UTF-8.
  static constexpr char32_t kPieceLimit = 0x180;
  enum : std::uint8_t { kUnknown, kAdmitted, kRefused };
  struct Piece {
    std::uint8_t state = kUnknown;
    std::uint8_t size = 0;
    char bytes[6];
  };

  bool AppendPieces(std::string_view line, std::string& key);
  bool Admit(char32_t c);
  static std::string Utf8(char32_t c);
  // Lower-cases `line` into lower_; returns its length.
  std::int32_t Lower(std::string_view line);
  void AppendIcu(std::string_view line, std::string& key);

  UCollator* collator_ = nullptr;
  const std::string& locale_;
  std::u16string utf16_, lower_;
  std::vector<std::uint8_t> scratch_ = std::vector<std::uint8_t>(256);
  const USet* blocked_;
  std::unique_ptr<Piece[]> pieces_;  // indexed by code point; null: ICU for every line
  std::vector<char32_t> admitted_;
  std::string tail_;  // the key of the empty line
};

}  // namespace typo
