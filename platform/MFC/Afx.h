// Stands in for the core of the Microsoft Foundation Classes: CObject with
// its run-time class information (CRuntimeClass, DECLARE_DYNAMIC,
// IMPLEMENT_DYNAMIC, RUNTIME_CLASS) and the wide string class CString.
#pragma once

#include <string>

#include "Windows/Windows.h"

#pragma GCC visibility push(default)

class CObject;

// What DECLARE_DYNAMIC tells of a class: its name, its size and its base
// class. These classes have no dynamic creation, so CreateObject gives null.
struct CRuntimeClass {
  const char* m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;
  CObject* (*m_pfnCreateObject)();
  CRuntimeClass* (*m_pfnGetBaseClass)();

  CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
  // True for this class and every class it derives from.
  BOOL IsDerivedFrom(const CRuntimeClass* base) const;
  CRuntimeClass* BaseClass() const { return m_pfnGetBaseClass ? m_pfnGetBaseClass() : nullptr; }
};

#define _RUNTIME_CLASS(class_name) (const_cast<CRuntimeClass*>(&class_name::class##class_name))
#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())

#define DECLARE_DYNAMIC(class_name)                   \
 public:                                              \
  static const CRuntimeClass class##class_name;       \
  virtual CRuntimeClass* GetRuntimeClass() const;     \
  static CRuntimeClass* GetThisClass();               \
                                                      \
 protected:                                           \
  static CRuntimeClass* _GetBaseClass();              \
                                                      \
 public:

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                                        \
  CRuntimeClass* class_name::_GetBaseClass() { return RUNTIME_CLASS(base_class_name); }                      \
  const CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class class_name)), \
                                                       0xFFFF, nullptr, &class_name::_GetBaseClass};          \
  CRuntimeClass* class_name::GetThisClass() { return _RUNTIME_CLASS(class_name); }                           \
  CRuntimeClass* class_name::GetRuntimeClass() const { return _RUNTIME_CLASS(class_name); }

class CObject {
 public:
  static const CRuntimeClass classCObject;
  virtual CRuntimeClass* GetRuntimeClass() const;
  virtual ~CObject();
  static CRuntimeClass* GetThisClass();

  BOOL IsKindOf(const CRuntimeClass* type) const;

 protected:
  CObject() = default;
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;
};

// A wide string. Compare is the order of wcscmp: negative, zero or positive.
class CString {
 public:
  CString() = default;
  CString(LPCWSTR text) : mText(text ? text : L"") {}
  CString(LPCWSTR text, int length) : mText(text ? std::wstring(text, static_cast<std::size_t>(length)) : L"") {}

  int GetLength() const { return static_cast<int>(mText.size()); }
  BOOL IsEmpty() const { return mText.empty(); }
  LPCWSTR GetString() const { return mText.c_str(); }
  operator LPCWSTR() const { return mText.c_str(); }
  int Compare(LPCWSTR other) const;

  friend bool operator==(const CString& a, const CString& b) { return a.mText == b.mText; }
  friend bool operator==(const CString& a, LPCWSTR b) { return a.Compare(b) == 0; }

 private:
  std::wstring mText;
};

using CStringW = CString;

#pragma GCC visibility pop
