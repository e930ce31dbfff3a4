#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessivane {

// A path text kept as a chain of pieces that share their prefixes: a piece holds a
// reference to the piece before it and only its own text. The elements of a deep page
// each keep their paths this way, so nested elements cost memory for their own steps
// only; the whole text is put together when it is written.
//
// Pieces are counted references, released without recursion (a chain may be as long as
// the page is deep). A capture runs on one thread, so the counts are plain integers.
class SharedPath {
 public:
  SharedPath() = default;
  SharedPath(const SharedPath& other) : piece_(other.piece_) { Retain(); }
  SharedPath(SharedPath&& other) noexcept : piece_(other.piece_) { other.piece_ = nullptr; }
  SharedPath& operator=(const SharedPath& other);
  SharedPath& operator=(SharedPath&& other) noexcept;
  ~SharedPath() { Release(piece_); }

  // A path of one piece holding text.
  explicit SharedPath(std::u16string_view text) : SharedPath(SharedPath(), text) {}
  // prefix followed by text (prefix may be empty).
  SharedPath(const SharedPath& prefix, std::u16string_view text);

  bool Empty() const { return Length() == 0; }
  size_t Length() const;
  // The whole text.
  std::u16string ToString() const;
  void AppendTo(std::u16string& out) const;
  // Writes the whole text, Length() units, to out.
  void CopyTo(char16_t* out) const;
  friend bool operator==(const SharedPath& path, std::u16string_view text);

 private:
  struct Piece;
  void Retain();
  static void Release(Piece* piece);

  Piece* piece_ = nullptr;
};

}  // namespace tessivane
