// The foundation library's strings.
#include "QelObjects/Strings.h"

#include <cstring>
#include <cwchar>
#include <limits>
#include <mutex>
#include <new>
#include <string_view>
#include <unordered_map>

namespace Qel::Objects {
namespace StringDetail {

// Implements the short-text storage behind KString and KStringA, the interning tables, the narrow
// builder's growth and the conversions between wide text and UTF-8. Raw pointers are measured by
// TextLength, then go through Assign or Append, which keep mText, mLength and mCapacity in step
// and choose between the inline array and the heap. Lengths exclude the terminator and capacities
// include it. A null mText means no text and is kept apart from an empty text throughout.
template <class C>
static int TextLength(const C* text) {
  std::size_t n = 0;
  while (text[n]) ++n;
  if (n > static_cast<std::size_t>(std::numeric_limits<int>::max() - 1)) throw std::bad_alloc();
  return static_cast<int>(n);
}

template <class C, int N>
void SmallString<C, N>::Assign(const C* text) {
  if (!text) {
    Release();
    return;
  }
  Assign(text, TextLength(text));
}

template <class C, int N>
void SmallString<C, N>::Assign(const C* text, int length) {
  if (!text) {
    Release();
    return;
  }
  // A negative length gives the empty text, not the null state.
  if (length < 0) length = 0;
  // Build the new storage before letting go of the old: text may point into it.
  C* target;
  C* heap = nullptr;
  // Strictly less, so the terminator fits too: with N = 8, seven characters stay inline and eight
  // go to a heap buffer of nine.
  if (length < N) {
    // Goes through a local copy because text may lie in mInline itself or in the heap buffer that
    // Release deletes.
    C copy[N];
    std::memcpy(copy, text, sizeof(C) * static_cast<std::size_t>(length));
    Release();
    std::memcpy(mInline, copy, sizeof(C) * static_cast<std::size_t>(length));
    target = mInline;
    mCapacity = N;
  } else {
    // Allocated before Release, so a throwing new leaves the old text untouched.
    heap = new C[static_cast<std::size_t>(length) + 1];
    std::memcpy(heap, text, sizeof(C) * static_cast<std::size_t>(length));
    Release();
    target = heap;
    mCapacity = length + 1;
  }
  target[length] = 0;
  mText = target;
  mLength = length;
}

// Appending an empty text to a string without text still turns it into the empty text, through
// Assign.
template <class C, int N>
void SmallString<C, N>::Append(const C* text, int length) {
  if (!text) return;
  if (!mText) {
    Assign(text, length);
    return;
  }
  const std::int64_t total = static_cast<std::int64_t>(mLength) + length;
  if (total > std::numeric_limits<int>::max() - 1) throw std::bad_alloc();
  if (total + 1 > mCapacity) {
    // At least doubles, to keep repeated appends cheap. Seven characters in a capacity of 8 plus
    // two more need 10 and get 16; plus twenty more need 28 and get 28.
    const std::int64_t grown = total + 1 > 2 * static_cast<std::int64_t>(mCapacity) ? total + 1 : 2 * mCapacity;
    C* heap = new C[static_cast<std::size_t>(grown)];
    std::memcpy(heap, mText, sizeof(C) * static_cast<std::size_t>(mLength));
    std::memcpy(heap + mLength, text, sizeof(C) * static_cast<std::size_t>(length));  // text may be our own
    if (!IsInline()) delete[] mText;
    mText = heap;
    mCapacity = static_cast<int>(grown);
  } else {
    std::memmove(mText + mLength, text, sizeof(C) * static_cast<std::size_t>(length));
  }
  mLength = static_cast<int>(total);
  // Written last, since the copy has overwritten the old terminator.
  mText[mLength] = 0;
}

template <class C, int N>
void SmallString<C, N>::Release() {
  if (mText && !IsInline()) delete[] mText;
  mText = nullptr;
  mLength = 0;
  mCapacity = 0;
}

// Overwrites mText without freeing it, so the target must hold no heap buffer; move assignment
// calls Release first.
template <class C, int N>
void SmallString<C, N>::MoveFrom(SmallString& other) noexcept {
  if (other.IsInline()) {
    // Inline text has to be copied: other's pointer leads into other, not into this object.
    std::memcpy(mInline, other.mInline, sizeof(mInline));
    mText = mInline;
  } else {
    mText = other.mText;
  }
  mLength = other.mLength;
  mCapacity = other.mCapacity;
  other.mText = nullptr;
  other.mLength = 0;
  other.mCapacity = 0;
}

// The member templates are defined only in this source file, so each character type and size in
// use needs an instantiation here.
template class SmallString<wchar_t, 8>;
template class SmallString<char, 16>;

}  // namespace StringDetail

wchar_t* KString::Buffer() {
  if (!mText) Assign(L"", 0);
  return mText;
}

void KString::Append(const wchar_t* text) {
  if (text) SmallString::Append(text, StringDetail::TextLength(text));
}

// Without text mLength is 0, so the loop never touches the null pointer.
int KString::ReverseFind(wchar_t c) const {
  for (int i = mLength - 1; i >= 0; --i) {
    if (mText[i] == c) return i;
  }
  return -1;
}

KString KString::Left(int count) const {
  if (!mText) return KString();
  if (count < 0) count = 0;
  if (count > mLength) count = mLength;
  return KString(mText, count);
}

UString::UString(const wchar_t* text) : mText(text) {}
UString::~UString() = default;

UStringA::UStringA(const char* text) : mText(text) {}
UStringA::~UStringA() = default;

namespace {

// Keyed by content, so equal texts at different addresses give the same object. Each instantiation
// has its own lock and table.
template <class Interned, class C>
Interned* InternText(const C* text) {
  if (!text) return nullptr;
  static std::mutex* lock = new std::mutex;  // both live until the process ends
  static auto* table = new std::unordered_map<std::basic_string<C>, Interned*>;
  std::lock_guard<std::mutex> guard(*lock);
  auto [it, inserted] = table->try_emplace(std::basic_string<C>(text), nullptr);
  if (inserted) it->second = new Interned(text);
  return it->second;
}

}  // namespace

UString* Intern(const wchar_t* text) { return InternText<UString>(text); }
UStringA* InternA(const char* text) { return InternText<UStringA>(text); }

// At least one character, so that the terminator always fits.
StringBuilderA::StringBuilderA(int capacity) : mCapacity(capacity > 0 ? capacity : 1) {
  mText = new char[static_cast<std::size_t>(mCapacity)];
  mText[0] = 0;
}

StringBuilderA::~StringBuilderA() { delete[] mText; }

// Takes the length without terminator. With a capacity of 256, length 255 returns at once and
// length 300 grows to 512.
void StringBuilderA::Reserve(std::int64_t length) {
  if (length + 1 <= mCapacity) return;
  if (length + 1 > std::numeric_limits<int>::max()) throw std::bad_alloc();
  std::int64_t grown = 2 * static_cast<std::int64_t>(mCapacity);
  if (grown < length + 1) grown = length + 1;
  if (grown > std::numeric_limits<int>::max()) grown = std::numeric_limits<int>::max();
  char* text = new char[static_cast<std::size_t>(grown)];
  std::memcpy(text, mText, static_cast<std::size_t>(mLength) + 1);
  delete[] mText;
  mText = text;
  mCapacity = static_cast<int>(grown);
}

void StringBuilderA::Add(const char* text) {
  if (!text) return;
  const std::size_t n = std::strlen(text);
  Reserve(mLength + static_cast<std::int64_t>(n));
  std::memcpy(mText + mLength, text, n + 1);
  mLength += static_cast<int>(n);
}

void StringBuilderA::Add(const wchar_t* text) {
  if (!text) return;
  const std::size_t n = std::wcslen(text);
  Reserve(mLength + static_cast<std::int64_t>(n));
  for (std::size_t i = 0; i < n; ++i) {
    // One byte per wide character, so n is enough room. The test against 0 matters where wchar_t
    // is signed.
    mText[mLength + i] = (text[i] >= 0 && text[i] < 0x80) ? static_cast<char>(text[i]) : '?';
  }
  mLength += static_cast<int>(n);
  mText[mLength] = 0;
}

std::string ToUtf8(const wchar_t* text) {
  std::string out;
  if (!text) return out;
  for (; *text; ++text) {
    auto c = static_cast<std::uint32_t>(*text);
    // A negative wchar_t becomes a huge unsigned value and is replaced here too. Surrogates are
    // replaced singly, never paired.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      // For example, 0x20AC becomes E2 82 AC.
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::wstring FromUtf8(const char* text) {
  std::wstring out;
  if (!text) return out;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    std::uint32_t c = *p;
    // The lead byte's high bits give the number of continuation bytes; -1 marks a byte that cannot
    // start a sequence.
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra < 0) {
      out += L'\xFFFD';
      ++p;
      continue;
    }
    // Keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three continuation bytes.
    c &= extra == 0 ? 0x7F : (0x3F >> extra);
    ++p;
    bool ok = true;
    for (int i = 0; i < extra; ++i, ++p) {
      // The terminator fails this test as well, so a truncated sequence never reads past the end.
      // p stays on the offending byte, which is then decoded afresh.
      if ((*p & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      c = (c << 6) | (*p & 0x3F);
    }
    out += ok ? static_cast<wchar_t>(c) : L'\xFFFD';
  }
  return out;
}

}  // namespace Qel::Objects
