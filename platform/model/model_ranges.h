#pragma once

// Ranges, the window selection and events of a model document.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/model/model_browser.h"
#include "platform/ranges.h"

namespace tessivane::platform::model {

// A boundary point: a node of the document and an offset in it.
struct BoundaryPoint {
  NodeIndex node = kNone;
  uint32_t offset = 0;
};

class ModelRange final : public Counted<Range> {
 public:
  ModelRange(ModelDocument& document, NodeIndex start);
  bool SetStart(platform::Node& node, uint32_t offset) override;
  bool SetEnd(platform::Node& node, uint32_t offset) override;
  bool SelectNodeContents(platform::Node& node) override;
  platform::Ref<platform::Node> StartContainer() override;
  uint32_t StartOffset() override { return start_.offset; }
  platform::Ref<platform::Node> EndContainer() override;
  uint32_t EndOffset() override { return end_.offset; }
  bool Collapsed() override;
  std::u16string ToString() override;

  const BoundaryPoint& Start() const { return start_; }
  const BoundaryPoint& End() const { return end_; }
  bool Set(BoundaryPoint start, BoundaryPoint end);

 private:
  // The boundary point for a client's node, or nothing when it is not a node of this
  // document or the offset lies beyond the node's length.
  std::optional<BoundaryPoint> Point(platform::Node& node, uint32_t offset);

  ModelDocument* document_;
  BoundaryPoint start_;
  BoundaryPoint end_;
};

class ModelSelection final : public Counted<Selection> {
 public:
  explicit ModelSelection(ModelDocument& document);
  uint32_t RangeCount() override { return static_cast<uint32_t>(ranges_.size()); }
  platform::Ref<Range> GetRangeAt(uint32_t index) override;
  void RemoveAllRanges() override { ranges_.clear(); }
  bool AddRange(Range& range) override;
  platform::Ref<platform::Node> AnchorNode() override;
  uint32_t AnchorOffset() override;
  platform::Ref<platform::Node> FocusNode() override;
  uint32_t FocusOffset() override;
  std::u16string ToString() override;

  const std::vector<ModelRange*>& Ranges() const { return ranges_; }
  void Add(ModelRange& range) { ranges_.push_back(&range); }

 private:
  ModelDocument* document_;
  std::vector<ModelRange*> ranges_;
};

class ModelEvent final : public Counted<MouseEvent> {
 public:
  ModelEvent(ModelBrowser& browser, bool mouse) : Counted(browser), mouse_(mouse) {}
  std::u16string Type() override { return type_; }
  void InitEvent(const std::u16string& type, bool canBubble, bool cancelable) override;
  platform::Ref<MouseEvent> AsMouseEvent() override;
  void InitMouseEvent(const MouseEventInit& init) override;

  bool IsMouseEvent() const { return mouse_; }
  const MouseEventInit& Details() const { return init_; }

 private:
  bool mouse_;
  std::u16string type_;
  MouseEventInit init_;
};

// Compares two boundary points of one document in tree order: <0, 0 or >0.
int CompareBoundaryPoints(ModelDocument& document, BoundaryPoint a, BoundaryPoint b);

}  // namespace tessivane::platform::model
