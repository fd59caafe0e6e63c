#pragma once
// What the Windows files of the platform module share.

#include <windows.h>

#include <string>
#include <string_view>

namespace calor2d {

// The program's 8-bit texts as UTF-16.
inline std::wstring largo(std::string_view texto) {
  if (texto.empty()) return {};
  const int n = MultiByteToWideChar(1252, 0, texto.data(), static_cast<int>(texto.size()), nullptr, 0);
  std::wstring r(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(1252, 0, texto.data(), static_cast<int>(texto.size()), r.data(), n);
  return r;
}

}  // namespace calor2d
