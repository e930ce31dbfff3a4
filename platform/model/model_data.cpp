/*
 * Gives NodeData value semantics despite its lazily made rare part: a copy deep-copies that part
 * when the source has one, and otherwise leaves it absent.
 */
#include "platform/model/model.h"

namespace tessivane::platform::model {

const NodeRareData NodeData::kNoRareData{};

NodeData::NodeData(const NodeData& other)
    : kind(other.kind), ns(other.ns), docShell(other.docShell), name(other.name), attributes(other.attributes),
      style(other.style), children(other.children), box(other.box), anonymousChildren(other.anonymousChildren),
      text(other.text),
      rare_(other.rare_ ? std::make_unique<NodeRareData>(*other.rare_) : nullptr) {}

NodeData& NodeData::operator=(const NodeData& other) {
  if (this != &other) *this = NodeData(other);
  return *this;
}

NodeData::~NodeData() = default;

// Makes an empty rare part on first use, so nodes that never call this carry no allocation.
NodeRareData& NodeData::Rare() {
  if (!rare_) rare_ = std::make_unique<NodeRareData>();
  return *rare_;
}

}  // namespace tessivane::platform::model
