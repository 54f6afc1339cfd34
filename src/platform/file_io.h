#pragma once

#include <cstddef>

namespace vmk {

// Writes every byte to a blocking descriptor, resuming after interrupted or short writes.
// False when the descriptor refuses more bytes (full disk, closed pipe).
bool WriteAll(int fd, const void *data, size_t size);

} // namespace vmk
