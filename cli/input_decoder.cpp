#include "cli/input_decoder.h"

#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstdio>
#include <new>

namespace typogen {
namespace {

// UTF-16 units ICU converts into at a time: large enough that a call costs little, small enough
// to stay in the cache.
constexpr std::size_t kUnits = std::size_t{1} << 14;

// A converter that stops at the bytes its encoding does not allow, rather than making them
// U+FFFD; null when there is none.
UConverter* OpenStopping(const char* encoding) {
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open(encoding, &status);
  if (U_FAILURE(status) || converter == nullptr) return nullptr;
  ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  if (U_FAILURE(status)) {
    ucnv_close(converter);
    return nullptr;
  }
  return converter;
}

}  // namespace

bool InputDecoder::StartsWithUtf16Mark(std::string_view head) {
  return head.starts_with("\xFE\xFF") ||
         (head.starts_with("\xFF\xFE") && !head.starts_with(std::string_view("\xFF\xFE\0\0", 4)));
}

InputDecoder::ByteOrder InputDecoder::Utf16ByteOrder(std::string_view head) {
  if (head.starts_with("\xFE\xFF")) return ByteOrder::Big;
  if (head.starts_with("\xFF\xFE")) return ByteOrder::Little;
  head = head.substr(0, kByteOrderBytes);
  std::size_t zeroFirst = 0, zeroSecond = 0;  // of each pair of bytes
  for (std::size_t i = 0; i + 1 < head.size(); i += 2) {
    zeroFirst += head[i] == '\0';
    zeroSecond += head[i + 1] == '\0';
  }
  if (zeroSecond > zeroFirst) return ByteOrder::Little;
  if (zeroFirst > zeroSecond || head.empty()) return ByteOrder::Big;
  return ByteOrder::Unknown;
}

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
  // ICU reads UTF-16 without a byte order mark as big-endian; Windows writes it little-endian.
  status = U_ZERO_ERROR;
  decoder.byteOrderPerFile_ = std::string_view(ucnv_getName(converter, &status)) == "UTF-16";
  // One unit more in front, for a lead surrogate held from the units before.
  decoder.units_ = std::make_unique<char16_t[]>(kUnits + 1);
  decoder.utf8_ = std::make_unique<char[]>(3 * (kUnits + 1));
  return decoder;
}

void InputDecoder::Restart() {
  ucnv_resetToUnicode(converter_.get());
  lead_ = 0;
  started_ = false;
  errorBytes_.clear();
  byteOrderKnown_ = false;
  unknownByteOrder_ = false;
  held_.clear();
}

bool InputDecoder::ChooseByteOrder() {
  const ByteOrder order = Utf16ByteOrder(held_);
  if (order == ByteOrder::Unknown) {
    unknownByteOrder_ = true;
    errorBytes_.clear();
    return false;
  }
  UConverter* converter = OpenStopping(order == ByteOrder::Little ? "UTF-16LE" : "UTF-16BE");
  if (converter == nullptr) throw std::bad_alloc();  // ICU has both: only memory can fail
  converter_.reset(converter);
  byteOrderKnown_ = true;
  return true;
}

std::uint64_t InputDecoder::MostUtf8Bytes(std::uint64_t bytes) const {
  // Each character takes at least the encoding's shortest sequence, and at most 3 bytes of UTF-8
  // (4 for those outside the Basic Multilingual Plane, which take 4 in every encoding that has
  // them).
  return bytes * 3 /
         static_cast<std::uint64_t>(std::max<int8_t>(1, ucnv_getMinCharSize(converter_.get())));
}

bool InputDecoder::Decode(std::string_view block, bool end, std::string& out) {
  if (!byteOrderPerFile_ || byteOrderKnown_) return DecodeBytes(block, end, out);
  held_ += block;
  if (held_.size() < kByteOrderBytes && !end) return true;
  if (!ChooseByteOrder()) return false;
  const std::string held = std::move(held_);
  held_.clear();
  return DecodeBytes(held, end, out);
}

bool InputDecoder::DecodeBytes(std::string_view block, bool end, std::string& out) {
  const char* source = block.data();
  const char* const sourceEnd = source + block.size();
  for (;;) {
    char16_t* const start = units_.get() + 1;
    char16_t* target = start;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_toUnicode(converter_.get(), &target, start + kUnits, &source, sourceEnd, nullptr, end,
                   &status);
    if (!Emit(static_cast<std::size_t>(target - start), out)) return false;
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

bool InputDecoder::Emit(std::size_t count, std::string& out) {
  const char16_t* units = units_.get() + 1;
  if (!started_ && count > 0) {
    started_ = true;
    if (units[0] == 0xFEFF) {  // a byte order mark is no text
      ++units;
      --count;
    }
  }
  if (lead_ != 0) {  // it goes in front of the units that hold its trail
    --units;
    ++count;
    units_[0] = lead_;
    lead_ = 0;
  }
  // A lead surrogate at the end waits for the units that bring its trail.
  if (count > 0 && U16_IS_LEAD(units[count - 1])) lead_ = units[--count];
  if (count == 0) return true;
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8(utf8_.get(), static_cast<int32_t>(3 * (kUnits + 1)), &length, units,
              static_cast<int32_t>(count), &status);
  if (U_FAILURE(status)) {
    // Only a lone surrogate fails, and ICU's converters do not make them: no bytes to show.
    errorBytes_.clear();
    return false;
  }
  out.append(utf8_.get(), static_cast<std::size_t>(length));
  return true;
}

}  // namespace typogen
