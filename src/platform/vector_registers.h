#pragma once

// Qt's string hashing can leave the upper halves of the AVX registers in use, and while they are,
// every older SSE instruction of the thread pays to merge them: the key derivation that opening
// an encrypted database runs (SHA-1 over many thousands of rounds) then takes about twice as
// long. Whoever opens an encrypted database after Qt has run clears them first.

namespace vmk {

// Marks the upper halves of the vector registers unused on a processor that has them; does
// nothing elsewhere.
void ClearUpperVectorHalves();

} // namespace vmk
