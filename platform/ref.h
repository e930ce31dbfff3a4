#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include "platform/export.h"

namespace tessivane::platform {

// An object whose lifetime the backend controls through counted references. The module
// never deletes a platform object; it only takes and drops references.
class TESSIVANE_PLATFORM_API RefCounted {
 public:
  virtual void AddRef() = 0;
  virtual void Release() = 0;

 protected:
  ~RefCounted() = default;
};

// A counted reference: copying takes a reference, destruction drops it. Constructing from a
// raw pointer takes a new reference (the pointee keeps its own).
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  explicit Ref(T* object) : object_(object) {
    if (object_) object_->AddRef();
  }
  Ref(const Ref& other) : Ref(other.object_) {}
  Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(Ref<U>&& other) noexcept : object_(other.release()) {}
  ~Ref() { reset(); }

  Ref& operator=(Ref other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }

  // Drops the reference (if any) and becomes null.
  void reset() {
    if (T* object = std::exchange(object_, nullptr)) object->Release();
  }
  // Hands the reference over to the caller, who must Release it.
  [[nodiscard]] T* release() { return std::exchange(object_, nullptr); }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.object_ == b.object_; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.object_ == nullptr; }

 private:
  T* object_ = nullptr;
};

// Takes a reference to an object that the caller holds by raw pointer.
template <class T>
Ref<T> MakeRef(T* object) {
  return Ref<T>(object);
}

}  // namespace tessivane::platform
