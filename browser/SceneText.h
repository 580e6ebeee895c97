// The text of an interned string as the browser shows it: an empty text for
// a missing string or one without text, so that labels and rows never read
// through null.
#pragma once

#include "QelObjects/Strings.h"

namespace Qel::Utilities {

inline const wchar_t* TextOf(const Qel::Objects::UString* text) {
  const wchar_t* chars = text ? text->Text() : nullptr;
  return chars ? chars : L"";
}

}  // namespace Qel::Utilities
