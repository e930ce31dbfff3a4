#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessivane {

class FFElementArena;

// A path text kept as a chain of pieces that share their prefixes: a piece holds a
// reference to the piece before it and only its own text. The elements of a deep page
// each keep their paths this way, so nested elements cost memory for their own steps
// only; the whole text is put together when it is written.
//
// A piece lives on the heap, counted, or in a capture's arena (elements/element_arena.h),
// uncounted: an arena piece goes with its arena, so neither copying nor dropping a path of
// arena pieces touches them (deleting a capture then need not visit its elements' paths).
// An arena piece only ever follows arena pieces; a path must not outlive the arena of its
// pieces. Counted pieces are released without recursion (a chain may be as long as the
// page is deep). A capture runs on one thread, so the counts are plain integers.
class SharedPath {
 public:
  SharedPath() = default;
  SharedPath(const SharedPath& other) : bits_(other.bits_) { Retain(bits_); }
  SharedPath(SharedPath&& other) noexcept : bits_(other.bits_) { other.bits_ = 0; }
  SharedPath& operator=(const SharedPath& other);
  SharedPath& operator=(SharedPath&& other) noexcept;
  ~SharedPath() { Release(bits_); }

  // A path of one piece holding text.
  explicit SharedPath(std::u16string_view text) : SharedPath(SharedPath(), text) {}
  // prefix followed by text (prefix may be empty). With an arena, the new piece lives there
  // unless the prefix has counted pieces (then it is counted too).
  SharedPath(const SharedPath& prefix, std::u16string_view text, FFElementArena* arena = nullptr);

  bool Empty() const { return Length() == 0; }
  size_t Length() const;
  // True when the last piece lives in an arena.
  bool InArena() const { return (bits_ & kArenaBit) != 0; }
  // The whole text.
  std::u16string ToString() const;
  void AppendTo(std::u16string& out) const;
  // Writes the whole text, Length() units, to out.
  void CopyTo(char16_t* out) const;
  friend bool operator==(const SharedPath& path, std::u16string_view text);

 private:
  struct Piece;
  // The last piece's address, with kArenaBit set for an arena piece; 0 for an empty path.
  static constexpr uintptr_t kArenaBit = 1;
  static Piece* PieceOf(uintptr_t bits) { return reinterpret_cast<Piece*>(bits & ~kArenaBit); }
  static bool Counted(uintptr_t bits) { return bits != 0 && (bits & kArenaBit) == 0; }
  static void Retain(uintptr_t bits);
  static void Release(uintptr_t bits);

  uintptr_t bits_ = 0;
};

}  // namespace tessivane
