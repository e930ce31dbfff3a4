#include "elements/shared_path.h"

#include <cstring>
#include <new>

#include "elements/element_arena.h"

namespace tessivane {

// The piece's own text follows it in the same allocation.
struct SharedPath::Piece {
  uintptr_t before;  // as SharedPath::bits_; counted when this piece is
  size_t length;     // of the whole path up to and including this piece
  uint32_t references;
  uint32_t size;     // of the piece's own text
  char16_t* Text() { return reinterpret_cast<char16_t*>(this + 1); }
  std::u16string_view View() { return {Text(), size}; }
};

SharedPath::SharedPath(const SharedPath& prefix, std::u16string_view text, FFElementArena* arena) {
  const bool inArena = arena && !Counted(prefix.bits_);
  const size_t bytes = sizeof(Piece) + text.size() * sizeof(char16_t);
  void* memory = inArena ? arena->Allocate(bytes) : ::operator new(bytes);
  auto* piece = new (memory) Piece{prefix.bits_, prefix.Length() + text.size(), 1,
                                   static_cast<uint32_t>(text.size())};
  if (!text.empty()) std::memcpy(piece->Text(), text.data(), text.size() * sizeof(char16_t));
  if (!inArena) Retain(prefix.bits_);
  bits_ = reinterpret_cast<uintptr_t>(piece) | (inArena ? kArenaBit : 0);
}

SharedPath& SharedPath::operator=(const SharedPath& other) {
  if (bits_ != other.bits_) {
    const uintptr_t old = bits_;
    bits_ = other.bits_;
    Retain(bits_);
    Release(old);
  }
  return *this;
}

SharedPath& SharedPath::operator=(SharedPath&& other) noexcept {
  if (this != &other) {
    Release(bits_);
    bits_ = other.bits_;
    other.bits_ = 0;
  }
  return *this;
}

void SharedPath::Retain(uintptr_t bits) {
  if (Counted(bits)) ++PieceOf(bits)->references;
}

void SharedPath::Release(uintptr_t bits) {
  // Stops at the first arena piece: it holds no counted piece before it.
  while (Counted(bits)) {
    Piece* piece = PieceOf(bits);
    if (--piece->references != 0) return;
    bits = piece->before;
    ::operator delete(piece);
  }
}

size_t SharedPath::Length() const { return bits_ ? PieceOf(bits_)->length : 0; }

void SharedPath::AppendTo(std::u16string& out) const {
  const size_t start = out.size();
  out.resize(start + Length());
  CopyTo(out.data() + start);
}

void SharedPath::CopyTo(char16_t* out) const {
  // The pieces from the last to the first, each in its place.
  for (uintptr_t bits = bits_; bits; bits = PieceOf(bits)->before) {
    Piece* piece = PieceOf(bits);
    if (piece->size != 0) {
      std::memcpy(out + piece->length - piece->size, piece->Text(), piece->size * sizeof(char16_t));
    }
  }
}

std::u16string SharedPath::ToString() const {
  std::u16string text;
  AppendTo(text);
  return text;
}

bool operator==(const SharedPath& path, std::u16string_view text) {
  if (path.Length() != text.size()) return false;
  for (uintptr_t bits = path.bits_; bits; bits = SharedPath::PieceOf(bits)->before) {
    SharedPath::Piece* piece = SharedPath::PieceOf(bits);
    if (text.substr(piece->length - piece->size, piece->size) != piece->View()) return false;
  }
  return true;
}

}  // namespace tessivane
