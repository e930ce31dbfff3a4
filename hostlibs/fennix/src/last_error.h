// The calling thread's last configuration error text. Each thread keeps its own, so a
// failure on one thread never garbles the text another thread is about to read.
#pragma once

namespace fennix {

// Records the formatted text (ASCII) as the calling thread's last error; returns code.
int Fail(int code, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Copies the last error text (empty when none) into buffer, truncated to size - 1 code
// units and terminated; size must be positive.
void CopyLastError(char16_t* buffer, int size);

}  // namespace fennix
