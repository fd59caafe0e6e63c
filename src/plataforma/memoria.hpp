#pragma once
// Storage for the arrays of a run, zero-filled by the system itself. A
// fresh page of the system reads as zero until it is written, so an array
// taken from the system needs no clearing of its own: clearing it by hand
// would touch every page (a page fault each) only to write the zeros the
// system gives anyway. One source file per system stands behind this
// header (posix/memoria.cpp, windows/memoria.cpp).
//
// Arrays of 2 MiB and more come straight from the system's pages, on Linux
// aligned to 2 MiB and marked for large pages (one fault per 2 MiB instead
// of one per 4 KiB); smaller ones from the C library's calloc, where a
// memory checker such as AddressSanitizer still sees their bounds.

#include <cstddef>

namespace calor2d {

// `bytes` of zero-filled storage, aligned for any value, or nullptr when
// the system refuses them. 0 bytes gives storage of 1 byte.
void* obter_memoria_zerada(std::size_t bytes);

// Sets the `bytes` of storage obtained with that size back to zero. On
// Linux the pages of large storage are handed back to the system, which
// gives them again as zeros when they are next touched: storage that no
// one has written yet is cleared without a page being touched.
void zerar_memoria(void* inicio, std::size_t bytes);

// Gives back storage obtained with that size.
void devolver_memoria(void* inicio, std::size_t bytes);

}  // namespace calor2d
