// CObject's run-time class information and the string class.
#include <cwchar>

#include "MFC/Afx.h"

// Answers run-time type questions by walking from a class through its bases and comparing record
// addresses, so a class counts as derived from itself; IsKindOf starts the walk at the object's
// own class.
BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  for (const CRuntimeClass* type = this; type; type = type->BaseClass())
    if (type == base) return TRUE;
  return FALSE;
}

const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr};

CRuntimeClass* CObject::GetThisClass() { return _RUNTIME_CLASS(CObject); }
CRuntimeClass* CObject::GetRuntimeClass() const { return _RUNTIME_CLASS(CObject); }
CObject::~CObject() = default;

BOOL CObject::IsKindOf(const CRuntimeClass* type) const { return GetRuntimeClass()->IsDerivedFrom(type); }

// Null compares as the empty string.
int CString::Compare(LPCWSTR other) const { return std::wcscmp(mText.c_str(), other ? other : L""); }
