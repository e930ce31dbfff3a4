#pragma once

// Ranges and selections of a document, and the events the module dispatches into pages.

#include <cstdint>
#include <string>

#include "platform/dom.h"

namespace tessivane::platform {

// A DOM range. Offsets count UTF-16 code units in text nodes and children elsewhere.
class TESSIVANE_PLATFORM_API Range : public RefCounted {
 public:
  // Fail (false) when the offset lies beyond the node's length or the node belongs to
  // another document. A start after the end collapses the range to the new boundary.
  virtual bool SetStart(Node& node, uint32_t offset) = 0;
  virtual bool SetEnd(Node& node, uint32_t offset) = 0;
  virtual bool SelectNodeContents(Node& node) = 0;
  virtual Ref<Node> StartContainer() = 0;
  virtual uint32_t StartOffset() = 0;
  virtual Ref<Node> EndContainer() = 0;
  virtual uint32_t EndOffset() = 0;
  virtual bool Collapsed() = 0;
  virtual std::u16string ToString() = 0;  // the text that the range covers

 protected:
  ~Range() = default;
};

// The selection of a document's window.
class TESSIVANE_PLATFORM_API Selection : public RefCounted {
 public:
  virtual uint32_t RangeCount() = 0;
  virtual Ref<Range> GetRangeAt(uint32_t index) = 0;  // null past the end
  virtual void RemoveAllRanges() = 0;
  virtual bool AddRange(Range& range) = 0;
  virtual Ref<Node> AnchorNode() = 0;
  virtual uint32_t AnchorOffset() = 0;
  virtual Ref<Node> FocusNode() = 0;
  virtual uint32_t FocusOffset() = 0;
  virtual std::u16string ToString() = 0;

 protected:
  ~Selection() = default;
};

class MouseEvent;

class TESSIVANE_PLATFORM_API Event : public RefCounted {
 public:
  virtual std::u16string Type() = 0;  // empty until initialised
  virtual void InitEvent(const std::u16string& type, bool canBubble, bool cancelable) = 0;
  virtual Ref<MouseEvent> AsMouseEvent() = 0;  // events made as "MouseEvents"

 protected:
  ~Event() = default;
};

struct MouseEventInit {
  std::u16string type;
  bool canBubble = true;
  bool cancelable = true;
  int32_t detail = 0;
  int32_t screenX = 0;
  int32_t screenY = 0;
  int32_t clientX = 0;
  int32_t clientY = 0;
  bool ctrlKey = false;
  bool altKey = false;
  bool shiftKey = false;
  bool metaKey = false;
  uint16_t button = 0;
};

class TESSIVANE_PLATFORM_API MouseEvent : public Event {
 public:
  virtual void InitMouseEvent(const MouseEventInit& init) = 0;

 protected:
  ~MouseEvent() = default;
};

}  // namespace tessivane::platform
