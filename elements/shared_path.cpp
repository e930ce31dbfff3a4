#include "elements/shared_path.h"

namespace tessivane {

struct SharedPath::Piece {
  Piece* before;  // counted
  std::u16string text;
  size_t length;  // of the whole path up to and including this piece
  uint32_t references;
};

SharedPath::SharedPath(const SharedPath& prefix, std::u16string_view text) {
  Piece* before = prefix.piece_;
  if (before) ++before->references;
  piece_ = new Piece{before, std::u16string(text), prefix.Length() + text.size(), 1};
}

SharedPath& SharedPath::operator=(const SharedPath& other) {
  if (piece_ != other.piece_) {
    Piece* old = piece_;
    piece_ = other.piece_;
    Retain();
    Release(old);
  }
  return *this;
}

SharedPath& SharedPath::operator=(SharedPath&& other) noexcept {
  if (this != &other) {
    Release(piece_);
    piece_ = other.piece_;
    other.piece_ = nullptr;
  }
  return *this;
}

void SharedPath::Retain() {
  if (piece_) ++piece_->references;
}

void SharedPath::Release(Piece* piece) {
  while (piece && --piece->references == 0) {
    Piece* before = piece->before;
    delete piece;
    piece = before;
  }
}

size_t SharedPath::Length() const { return piece_ ? piece_->length : 0; }

void SharedPath::AppendTo(std::u16string& out) const {
  const size_t start = out.size();
  out.resize(start + Length());
  CopyTo(out.data() + start);
}

void SharedPath::CopyTo(char16_t* out) const {
  // The pieces from the last to the first, each in its place.
  for (const Piece* piece = piece_; piece; piece = piece->before) {
    piece->text.copy(out + piece->length - piece->text.size(), piece->text.size());
  }
}

std::u16string SharedPath::ToString() const {
  std::u16string text;
  AppendTo(text);
  return text;
}

bool operator==(const SharedPath& path, std::u16string_view text) {
  if (path.Length() != text.size()) return false;
  for (const SharedPath::Piece* piece = path.piece_; piece; piece = piece->before) {
    if (text.substr(piece->length - piece->text.size(), piece->text.size()) != piece->text) return false;
  }
  return true;
}

}  // namespace tessivane
