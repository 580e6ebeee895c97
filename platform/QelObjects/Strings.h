// Stands in for the foundation library's strings: KString (wide), KStringA
// (narrow), the interned UString and UStringA, and the narrow text builder
// StringBuilderA.
//
// KString and KStringA keep a short text inside the object and a longer one in
// a heap buffer; ToChars()/GetBuffer() tell which by the address they return.
// A string may hold no text at all (null), which differs from the empty text.
// Wide text is wchar_t here (32 bits on this platform).
#pragma once

#include <cstdint>
#include <string>

#pragma GCC visibility push(default)

namespace Qel::Objects {

namespace StringDetail {

// The storage both strings share: mText points at mInline for texts of up to
// N - 1 characters, at a heap buffer for longer ones, and is null for no text.
template <class C, int N>
class SmallString {
 public:
  SmallString() = default;
  explicit SmallString(const C* text) { Assign(text); }
  SmallString(const C* text, int length) { Assign(text, length); }
  SmallString(const SmallString& other) { Assign(other.mText, other.mLength); }
  SmallString(SmallString&& other) noexcept { MoveFrom(other); }
  SmallString& operator=(const SmallString& other) {
    if (this != &other) Assign(other.mText, other.mLength);
    return *this;
  }
  SmallString& operator=(SmallString&& other) noexcept {
    if (this != &other) {
      Release();
      MoveFrom(other);
    }
    return *this;
  }
  ~SmallString() { Release(); }

  // Length in characters, without the terminator; 0 for no text.
  int GetLen() const { return mLength; }

 protected:
  void Assign(const C* text);
  void Assign(const C* text, int length);
  void Append(const C* text, int length);
  void Release();
  void MoveFrom(SmallString& other) noexcept;
  bool IsInline() const { return mText == mInline; }

  C* mText = nullptr;
  int mLength = 0;
  int mCapacity = 0;  // characters the buffer holds, terminator included
  C mInline[N] = {};
};

}  // namespace StringDetail

class KString : public StringDetail::SmallString<wchar_t, 8> {
 public:
  KString() = default;
  KString(const wchar_t* text) : SmallString(text) {}  // an owned copy; null gives no text
  KString(const wchar_t* text, int length) : SmallString(text, length) {}

  // The text, or null for no text.
  operator const wchar_t*() const { return mText; }
  const wchar_t* ToChars() const { return mText; }
  // The text; a string without text gives an empty one.
  wchar_t* Buffer();

  void Append(const wchar_t* text);
  // Index of the last occurrence of c, -1 when absent.
  int ReverseFind(wchar_t c) const;
  // The first count characters (all of them when count exceeds the length;
  // none when count is negative).
  KString Left(int count) const;
};

class KStringA : public StringDetail::SmallString<char, 16> {
 public:
  KStringA() = default;
  KStringA(const char* text) : SmallString(text) {}
  KStringA(const char* text, int length) : SmallString(text, length) {}

  // The text, inside the object or on the heap; null for no text.
  const char* GetBuffer() const { return mText; }
};

// An interned wide string: one object per text for the life of the process.
class UString {
 public:
  explicit UString(const wchar_t* text);
  virtual ~UString();
  const wchar_t* Text() const { return mText.ToChars(); }

 private:
  KString mText;
};

// The narrow counterpart of UString.
class UStringA {
 public:
  explicit UStringA(const char* text);
  virtual ~UStringA();
  const char* Text() const { return mText.GetBuffer(); }

 private:
  KStringA mText;
};

// The one interned string of a text, created on first request; never freed
// by the caller. Safe to call from any thread. A null text gives null.
UString* Intern(const wchar_t* text);
UStringA* InternA(const char* text);

// Builds narrow text one piece at a time; Text() is always zero-terminated.
class StringBuilderA {
 public:
  explicit StringBuilderA(int capacity = 256);
  ~StringBuilderA();
  StringBuilderA(const StringBuilderA&) = delete;
  StringBuilderA& operator=(const StringBuilderA&) = delete;

  void Add(const char* text);
  // Appends wide text as narrow characters: code units below 0x80 as they
  // are, any other as '?'.
  void Add(const wchar_t* text);

  const char* Text() const { return mText; }
  int Length() const { return mLength; }

 private:
  void Reserve(std::int64_t length);

  char* mText;
  int mLength = 0;
  int mCapacity;
};

// UTF-8 forms of wide text, for file names and files.
std::string ToUtf8(const wchar_t* text);
std::wstring FromUtf8(const char* text);

}  // namespace Qel::Objects

#pragma GCC visibility pop
