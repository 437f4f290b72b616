#include "cli/input_decoder.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cstdio>

namespace typogen {
namespace {

// UTF-16 units ICU converts into at a time: large enough that a call costs little, small enough
// to stay in the cache.
constexpr std::size_t kUnits = std::size_t{1} << 14;

}  // namespace

std::optional<InputDecoder> InputDecoder::Open(const std::string& encoding) {
  // ICU takes an empty name for the system's default converter: that is no name the user gave.
  if (encoding.empty()) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open(encoding.c_str(), &status);
  if (U_FAILURE(status) || converter == nullptr) return std::nullopt;
  InputDecoder decoder(converter);
  // Bytes the encoding does not allow stop the conversion, rather than becoming U+FFFD.
  status = U_ZERO_ERROR;
  ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  if (U_FAILURE(status)) return std::nullopt;
  decoder.units_ = std::make_unique<char16_t[]>(kUnits);
  return decoder;
}

void InputDecoder::Restart() {
  ucnv_resetToUnicode(converter_.get());
  lead_ = 0;
  started_ = false;
  afterCr_ = false;
  line_ = 1;
  errorBytes_.clear();
}

bool InputDecoder::Decode(std::string_view block, bool end, std::string& out) {
  const char* source = block.data();
  const char* const sourceEnd = source + block.size();
  for (;;) {
    char16_t* target = units_.get();
    UErrorCode status = U_ZERO_ERROR;
    ucnv_toUnicode(converter_.get(), &target, units_.get() + kUnits, &source, sourceEnd, nullptr,
                   end, &status);
    if (!Emit(units_.get(), static_cast<std::size_t>(target - units_.get()), out)) return false;
    if (status == U_BUFFER_OVERFLOW_ERROR) continue;  // more of this block to come
    if (U_FAILURE(status)) {
      char bad[32];  // ICU keeps at most 32 invalid bytes
      auto length = static_cast<int8_t>(sizeof bad);
      UErrorCode ignored = U_ZERO_ERROR;
      ucnv_getInvalidChars(converter_.get(), bad, &length, &ignored);
      errorBytes_.clear();
      for (int8_t i = 0; i < length && U_SUCCESS(ignored); ++i) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%s0x%02X", i == 0 ? "" : " ",
                      static_cast<unsigned char>(bad[i]));
        errorBytes_ += hex;
      }
      return false;
    }
    break;
  }
  if (end && lead_ != 0) {  // a lead surrogate that the file's end leaves alone
    errorBytes_.clear();
    return false;
  }
  return true;
}

bool InputDecoder::Emit(const char16_t* units, std::size_t count, std::string& out) {
  std::size_t i = 0;
  if (!started_ && count > 0) {
    started_ = true;
    if (units[0] == 0xFEFF) i = 1;  // a byte order mark is no text
  }
  const std::size_t old = out.size();
  out.resize(old + 3 * (count - i) + 4);  // at most 3 bytes a unit, 4 for a pair
  auto* p = reinterpret_cast<std::uint8_t*>(out.data() + old);
  std::size_t n = 0;
  bool ok = true;
  if (lead_ != 0 && i < count) {
    if (!U16_IS_TRAIL(units[i])) {
      ok = false;
    } else {
      U8_APPEND_UNSAFE(p, n, U16_GET_SUPPLEMENTARY(lead_, units[i]));
      lead_ = 0;
      afterCr_ = false;
      ++i;
    }
  }
  for (; ok && i < count; ++i) {
    const char16_t c = units[i];
    if (c < 0x80) {
      if (c == '\n') {
        if (!afterCr_) ++line_;
        afterCr_ = false;
      } else {
        if (c == '\r') ++line_;
        afterCr_ = c == '\r';
      }
      p[n++] = static_cast<std::uint8_t>(c);
      continue;
    }
    afterCr_ = false;
    if (!U16_IS_SURROGATE(c)) {
      U8_APPEND_UNSAFE(p, n, c);
    } else if (U16_IS_SURROGATE_LEAD(c) && i + 1 == count) {
      lead_ = c;  // its trail comes with the next units
    } else if (U16_IS_SURROGATE_LEAD(c) && U16_IS_TRAIL(units[i + 1])) {
      U8_APPEND_UNSAFE(p, n, U16_GET_SUPPLEMENTARY(c, units[i + 1]));
      ++i;
    } else {
      ok = false;
    }
  }
  out.resize(old + n);
  if (!ok) errorBytes_.clear();  // ICU gave a lone surrogate: no bytes to show
  return ok;
}

}  // namespace typogen
