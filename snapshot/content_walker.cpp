#include "snapshot/content_walker.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "elements/element_factory.h"
#include "elements/element_info.h"
#include "elements/html/css_codes.h"
#include "elements/html/document_host.h"
#include "elements/html/form_controls.h"
#include "elements/html/html_element.h"
#include "elements/html/stacking_context.h"
#include "elements/html/visibility_info.h"
#include "output/text_format.h"
#include "snapshot/element_paths.h"
#include "snapshot/queries.h"
#include "snapshot/snapshot_generator.h"

namespace tessivane {

namespace {

using PendingResults = std::unordered_map<std::u16string, std::vector<QueryResultInfo*>>;

// The "ELEMENT" query results waiting for this document's elements. They are taken out of
// the generator when the walk starts: paths are relative to their document, so a frame's
// document walked in the middle of this one must neither see nor take this document's
// entries (its own are added by its processing while this walk is paused).
class PendingElementPaths {
 public:
  explicit PendingElementPaths(PendingResults&& results) : results_(std::move(results)) {
    for (const auto& entry : results_) hashes_.insert(PathHash(entry.first));
  }
  bool Empty() const { return results_.empty(); }
  // Takes out the results waiting for the path, whose hash the caller computed on the way.
  std::vector<QueryResultInfo*> Take(const std::u16string& path, uint64_t hash) {
    if (results_.empty() || !hashes_.count(hash)) return {};
    auto found = results_.find(path);
    if (found == results_.end()) return {};
    std::vector<QueryResultInfo*> taken = std::move(found->second);
    results_.erase(found);
    return taken;
  }

 private:
  PendingResults results_;
  std::unordered_set<uint64_t> hashes_;  // cheap test before comparing whole paths
};

// How many children of one node carry each local name so far. Most nodes' children have a
// few names: those are searched in a short array that keeps its storage from one node to
// the next; past kFew names a hash map takes over, so that a node with many differently
// named children costs no quadratic search.
class ChildOrdinals {
 public:
  static constexpr size_t kFew = 8;

  // The next ordinal (from 1) of a child named name.
  uint32_t Next(const std::u16string& name) {
    if (many_.empty()) {
      for (auto& [known, count] : few_) {
        if (known == name) return ++count;
      }
      if (few_.size() < kFew) {
        few_.emplace_back(name, 1);
        return 1;
      }
      for (auto& [known, count] : few_) many_.emplace(std::move(known), count);
      few_.clear();
    }
    return ++many_[name];
  }
  void Clear() {
    few_.clear();
    if (!many_.empty()) many_.clear();
  }

 private:
  std::vector<std::pair<std::u16string, uint32_t>> few_;
  std::unordered_map<std::u16string, uint32_t> many_;
};

// One open element node of the walk. Levels are reused by depth, so their containers keep
// their storage from one subtree to the next.
struct Level {
  platform::Ref<platform::Node> next;  // next child node to visit
  FFElement* parent = nullptr;         // parent element of the made children
  FFStackingContext* context = nullptr;
  size_t pathLength = 0;  // this node's full path is fullPath_[0, pathLength)
  uint64_t pathHash = 0;
  size_t elementPathLength = 0;  // and its element path elementPath_[0, elementPathLength)
  bool recordOpen = false;
  // A node with an id starts the element path afresh; what it replaced comes back when
  // the node is left.
  bool anchored = false;
  std::u16string replacedElementPath;
  ChildOrdinals ordinals;  // of the children, by local name
  // The path pieces of the nearest made element at or above this node, and how much of
  // fullPath_ (of elementPath_) they cover: a made element adds one piece with the steps
  // after them, so nested elements share their paths' prefixes.
  SharedPath fullPiece;
  size_t fullCovered = 0;
  SharedPath elementPiece;
  size_t elementCovered = 0;
  uint32_t madeDepth = 0;  // made page elements at or above this node in the document
  // A button made for this node, whose text the walk collects from buttonText_[buttonTextStart).
  FFHTMLButton* button = nullptr;
  size_t buttonTextStart = 0;
  // What the browser does not render below this node: all of it (content-visibility
  // "hidden", or the node itself is not rendered), or, for a closed <details>, all but
  // its first <summary> child, which summarySeen tells whether the walk has met.
  bool contentHidden = false;
  bool closedDetails = false;
  bool summarySeen = false;
};

std::u16string UpperCaseName(std::u16string name) {
  for (char16_t& c : name) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  return name;
}

class ContentWalker {
 public:
  ContentWalker(FFSnapshotGenerator& generator, FFElement& hostElement, FFDocumentHost& host,
                FFStackingContext& rootContext, platform::Document& document)
      : generator_(generator),
        hostElement_(hostElement),
        host_(host),
        rootContext_(rootContext),
        view_(document.DefaultView()),
        cache_(view_),
        pending_(std::move(generator.PendingElementResults())) {
    generator.PendingElementResults().clear();
    if (size_t nodes = document.NodeCountHint()) generator.ReserveNodes(nodes);
  }

  int Walk(platform::Element& root);

 private:
  // Creates, records and captures the element for one node; fills child level `level`.
  int Visit(platform::Element& node, Level& parent, Level& level);
  Level& Push();
  void Pop();
  // Adds what a node the walk does not enter (a text node, or a node whose children the walk
  // passes over) gives the open buttons' texts.
  void CollectButtonText(platform::Node& node);

  FFSnapshotGenerator& generator_;
  FFElement& hostElement_;
  FFDocumentHost& host_;
  FFStackingContext& rootContext_;
  platform::Ref<platform::DOMWindow> view_;  // the document's window, for its computed styles
  FFLayoutCache cache_;
  PendingElementPaths pending_;
  std::vector<Level> levels_;
  size_t depth_ = 0;
  // The paths of the node being visited, kept step by step so that no node costs more than
  // its own step; moved into the record and back, so only made elements copy them.
  std::u16string fullPath_;
  std::u16string elementPath_;
  // The text nodes' values met since the outermost open button was entered: every open
  // button's text is a tail of it, so nested buttons cost no second walk of their subtrees.
  std::u16string buttonText_;
  size_t openButtons_ = 0;
  FFElement* pointElement_ = nullptr;  // made for the deepest hit-path node met so far
  bool leftOutDeeper_ = false;         // nodes past the depth bound were passed over
};

Level& ContentWalker::Push() {
  if (depth_ == levels_.size()) levels_.emplace_back();
  Level& level = levels_[depth_++];
  level.next.reset();
  level.recordOpen = false;
  level.anchored = false;
  level.button = nullptr;
  level.contentHidden = false;
  level.closedDetails = false;
  level.summarySeen = false;
  level.ordinals.Clear();
  return level;
}

void ContentWalker::Pop() {
  Level& level = levels_[--depth_];
  if (level.recordOpen) host_.EndHTMLElementRecord();
  if (level.anchored) elementPath_ = std::move(level.replacedElementPath);
  level.next.reset();
  if (level.button) {
    level.button->TakeWalkText(std::u16string_view(buttonText_).substr(level.buttonTextStart));
    level.button = nullptr;
    if (--openButtons_ == 0) buttonText_.clear();
  }
}

void ContentWalker::CollectButtonText(platform::Node& node) {
  if (node.NodeType() == platform::node_type::kText) buttonText_ += node.NodeValue();
  if (node.FirstChild()) AppendSubtreeText(node, buttonText_);
}

int ContentWalker::Walk(platform::Element& root) {
  // The document level: its one child is the root element.
  Level& top = Push();
  top.parent = &hostElement_;
  top.context = &rootContext_;
  top.pathLength = 0;
  top.pathHash = PathHash(u"");
  top.elementPathLength = 0;
  top.fullPiece = SharedPath();
  top.fullCovered = 0;
  top.elementPiece = SharedPath();
  top.elementCovered = 0;
  top.madeDepth = 0;
  top.next = platform::MakeRef<platform::Node>(&root);

  int result = 0;
  while (depth_ > 0 && result == 0) {
    Level& level = levels_[depth_ - 1];
    if (!level.next) {
      Pop();
      continue;
    }
    platform::Ref<platform::Node> node = std::move(level.next);
    if (depth_ > 1) level.next = node->NextSibling();
    auto element = node->AsElement();
    if (!element) {
      if (openButtons_ > 0) CollectButtonText(*node);
      continue;
    }
    size_t parentIndex = depth_ - 1;
    Level& child = Push();
    result = Visit(*element, levels_[parentIndex], child);
  }
  while (depth_ > 0) Pop();
  if (result == 0 && pointElement_) host_.AddPointResult({std::u16string(pointElement_->GetId())});
  if (leftOutDeeper_) {
    generator_.NoteLeftOut(u"Page elements nested deeper than " + FormatUnsigned(kMaxElementDepth) +
                           u" levels were left out.");
  }
  return result;
}

int ContentWalker::Visit(platform::Element& node, Level& parent, Level& level) {
  // Paths: this node's step after the parent's paths.
  std::u16string localName = node.AsHTMLElement() || node.NamespaceURI().empty()
                                ? LowerCaseName(node.LocalName())
                                : ForeignNameTest(node.LocalName());
  uint32_t ordinal = parent.ordinals.Next(localName);
  fullPath_.resize(parent.pathLength);
  AppendPathStep(fullPath_, localName, ordinal);
  level.pathLength = fullPath_.size();
  level.pathHash =
      ExtendPathHash(parent.pathHash, std::u16string_view(fullPath_).substr(parent.pathLength));
  std::u16string id = node.Id();
  if (id.empty()) {
    elementPath_.resize(parent.elementPathLength);
    AppendPathStep(elementPath_, localName, ordinal);
  } else {
    level.anchored = true;
    level.replacedElementPath = std::move(elementPath_);
    elementPath_ = IdStep(localName, id);
  }
  level.elementPathLength = elementPath_.size();
  level.fullPiece = parent.fullPiece;
  level.fullCovered = parent.fullCovered;
  level.madeDepth = parent.madeDepth;
  if (level.anchored) {
    level.elementPiece = SharedPath();
    level.elementCovered = 0;
  } else {
    level.elementPiece = parent.elementPiece;
    level.elementCovered = parent.elementCovered;
  }

  FFHTMLElementInfo info(generator_, platform::MakeRef<platform::Node>(&node));
  info.tagName = UpperCaseName(node.TagName());
  ReadComputedStyle(view_.get(), node, info);
  info.notRendered = parent.contentHidden;
  if (parent.closedDetails && !info.notRendered) {
    if (!parent.summarySeen && info.tagName == u"SUMMARY") {
      parent.summarySeen = true;
    } else {
      info.notRendered = true;
    }
  }
  level.contentHidden = info.notRendered || info.contentHidden;
  level.closedDetails = !level.contentHidden && info.tagName == u"DETAILS" && !node.HasAttribute(u"open");

  bool onHitPath = !generator_.PendingPoints().empty() && generator_.PendingPoints().erase(node.Identity()) > 0;
  std::vector<QueryResultInfo*> results = pending_.Take(fullPath_, level.pathHash);
  if (onHitPath || !results.empty() || info.position != kPositionStatic ||
      ClipsContent(info.tagName, info.overflowX, info.overflowY)) {
    info.forceCapture = 1;
  }

  FFElement* made = nullptr;
  if (!generator_.FindElementForNode(node)) made = FFElementFactory::GetInstance().CreateHTMLElement(info);
  if (made && parent.madeDepth >= kMaxElementDepth) {
    // Past the depth bound: the node and everything below it are left out.
    delete made;
    leftOutDeeper_ = true;
    host_.WriteHTMLElementRecord(info.tagName, std::u16string());
    level.recordOpen = true;
    level.next = nullptr;
    if (openButtons_ > 0) AppendSubtreeText(node, buttonText_);
    return 0;
  }
  host_.WriteHTMLElementRecord(info.tagName, made ? made->GetId() : std::u16string_view());
  level.recordOpen = true;
  level.parent = parent.parent;
  level.context = parent.context;
  level.next = nullptr;
  if (!made) {
    level.next = node.FirstChild();
    return 0;
  }

  parent.parent->AddChild(made);
  generator_.RegisterElementForNode(node, made);
  auto* page = made->AsPageElement();
  if (page) {
    // The made element's paths: one piece each, after those of its nearest made ancestor.
    // The pieces live in the capture's arena with the elements that hold them.
    FFElementArena* arena = &generator_.ElementArena();
    level.fullPiece =
        SharedPath(level.fullPiece, std::u16string_view(fullPath_).substr(level.fullCovered), arena);
    level.fullCovered = fullPath_.size();
    level.elementPiece = SharedPath(
        level.elementPiece, std::u16string_view(elementPath_).substr(level.elementCovered), arena);
    level.elementCovered = elementPath_.size();
    page->SetPaths(level.fullPiece, level.elementPiece);
    page->SetLayoutCache(&cache_);
  }
  FFElementType type = made->GetElementType();
  if (type == kHTMLButton) {
    // Its text is collected as the walk passes its subtree, from the next node on.
    level.button = static_cast<FFHTMLButton*>(made);
    level.button->TextComesFromWalk();
    level.buttonTextStart = buttonText_.size();
    ++openButtons_;
  }
  int result = made->Capture();
  if (page) page->SetLayoutCache(nullptr);
  if (result != 0) return result;

  if (onHitPath) pointElement_ = made;
  FillElementResults(generator_, results, *made);
  if (page) page->FinishCapture();
  level.parent = made;
  level.madeDepth = parent.madeDepth + 1;
  if (page) {
    if (FFStackingContext* opened = parent.context->AddElement(page)) level.context = opened;
  }
  // A frame's capture has walked its own document; its children here are fallback content.
  if (type != kHTMLFrame && type != kHTMLIFrame) {
    level.next = node.FirstChild();
  } else if (openButtons_ > 0) {
    AppendSubtreeText(node, buttonText_);
  }
  return 0;
}

}  // namespace

int WalkContentDocument(FFSnapshotGenerator& generator, FFElement& hostElement,
                        FFDocumentHost& host, platform::Document& document,
                        FFStackingContext* rootContext) {
  auto root = document.DocumentElement();
  if (!root) return 0;
  if (!rootContext) {
    auto context = std::make_unique<FFStackingContext>();
    rootContext = context.get();
    generator.AddStackingContext(std::move(context));
  }
  ContentWalker walker(generator, hostElement, host, *rootContext, document);
  return walker.Walk(*root);
}

}  // namespace tessivane
