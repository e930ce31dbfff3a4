#pragma once

// The facet objects of model nodes: node lists, attributes, computed style, box objects
// and tree views, and one object that serves every HTML and XUL control interface of a node
// (a node has one tag, so each same-named operation means one thing for it).

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/html_elements.h"
#include "platform/model/model_browser.h"
#include "platform/model/model_node.h"
#include "platform/xul.h"

namespace tessivane::platform::model {

// The explicit or the anonymous children of a node, or the options of a select list.
class ModelNodeList final : public Counted<NodeList> {
 public:
  enum class Kind { kChildren, kAnonymous, kOptions };
  ModelNodeList(ModelNode& node, Kind kind);
  uint32_t Length() override;
  platform::Ref<platform::Node> Item(uint32_t index) override;

 private:
  const std::vector<NodeIndex>& Nodes();

  ModelNode* node_;
  Kind kind_;
};

// An object made for one request that frees itself with its last reference (each request
// makes its own, so nothing is shared between the callers of one node).
template <class Interface>
class Transient : public Interface {
 public:
  explicit Transient(ModelBrowser& browser) : browser_(&browser) {}
  virtual ~Transient() = default;
  Transient(const Transient&) = delete;
  Transient& operator=(const Transient&) = delete;
  void AddRef() override {
    ++references_;
    browser_->AddReference();
  }
  void Release() override {
    browser_->DropReference();
    if (--references_ == 0) delete this;
  }

 private:
  ModelBrowser* browser_;
  uint32_t references_ = 0;
};

class ModelAttr final : public Transient<Attr> {
 public:
  ModelAttr(ModelNode& node, size_t index);
  std::u16string Name() override;
  std::u16string Value() override;

 private:
  ModelNode* node_;
  size_t index_;
};

class ModelTreeColumn final : public Counted<TreeColumn> {
 public:
  ModelTreeColumn(ModelNode& tree, int32_t index);
  std::u16string Id() override;
  int32_t Index() override { return index_; }
  bool Primary() override;

 private:
  ModelNode* tree_;
  int32_t index_;
};

class ModelTreeColumns final : public Counted<TreeColumns> {
 public:
  explicit ModelTreeColumns(ModelNode& tree);
  int32_t Count() override;
  platform::Ref<TreeColumn> GetColumnAt(int32_t index) override;
  platform::Ref<TreeColumn> GetPrimaryColumn() override;

 private:
  ModelNode* tree_;
  std::deque<ModelTreeColumn> columns_;
};

class ModelTreeSelection final : public Counted<TreeSelection> {
 public:
  explicit ModelTreeSelection(ModelNode& tree);
  bool IsSelected(int32_t row) override;
  int32_t Count() override;
  int32_t CurrentIndex() override;

 private:
  ModelNode* tree_;
};

// The box object of a chrome element; for a browser its container box, for a tree its tree
// box object and view.
class ModelBoxObject final : public BoxObject, public ContainerBoxObject, public TreeBoxObject, public TreeView {
 public:
  explicit ModelBoxObject(ModelNode& node);
  void AddRef() override;
  void Release() override;
  std::optional<int32_t> ScreenX() override;
  std::optional<int32_t> ScreenY() override;
  std::optional<int32_t> Width() override;
  std::optional<int32_t> Height() override;
  platform::Ref<ContainerBoxObject> AsContainerBoxObject() override;
  platform::Ref<TreeBoxObject> AsTreeBoxObject() override;
  platform::Ref<platform::DocShell> GetDocShell() override;
  int32_t GetFirstVisibleRow() override;
  int32_t GetLastVisibleRow() override;
  platform::Ref<TreeView> GetView() override;
  platform::Ref<TreeColumns> GetColumns() override;
  std::optional<Rect> GetCoordsForCellItem(int32_t row, TreeColumn& column, const std::u16string& part) override;
  int32_t RowCount() override;
  std::u16string GetCellText(int32_t row, TreeColumn& column) override;
  int32_t GetLevel(int32_t row) override;
  bool IsContainer(int32_t row) override;
  bool IsContainerOpen(int32_t row) override;
  bool IsContainerEmpty(int32_t row) override;
  int32_t GetParentIndex(int32_t row) override;
  platform::Ref<TreeSelection> GetSelection() override;

 private:
  const TreeRowData* Row(int32_t row);

  ModelNode* node_;
  std::unique_ptr<ModelTreeColumns> columns_;
  std::unique_ptr<ModelTreeSelection> selection_;
};

// Every control interface of one element, made for each request.
class ModelFacets final : public Transient<XULElement>,
                          public XULLabeledControlElement,
                          public XULButtonElement,
                          public XULCheckboxElement,
                          public XULTextBoxElement,
                          public XULMenuListElement,
                          public XULPopupElement,
                          public HTMLButtonElement,
                          public HTMLInputElement,
                          public HTMLTextAreaElement,
                          public HTMLSelectElement,
                          public HTMLOptionElement,
                          public HTMLOptGroupElement,
                          public HTMLAnchorElement,
                          public HTMLImageElement,
                          public HTMLFrameElement,
                          public HTMLIFrameElement,
                          public HTMLObjectElement,
                          public HTMLEmbedElement,
                          public HTMLAppletElement,
                          public HTMLTableCellElement,
                          public HTMLLabelElement,
                          public HTMLMapElement {
 public:
  explicit ModelFacets(ModelNode& node) : Transient(node.Browser()), node_(&node) {}
  void AddRef() override { Transient::AddRef(); }
  void Release() override { Transient::Release(); }

  // XUL.
  platform::Ref<BoxObject> GetBoxObject() override;
  std::u16string Label() override;
  bool Disabled() override;
  bool Checked() override;
  bool AutoCheck() override;
  int32_t CheckState() override;
  bool Open() override;
  std::u16string Value() override;
  std::optional<int32_t> SelectionStart() override;
  std::optional<int32_t> SelectionEnd() override;
  platform::Ref<platform::Node> InputField() override;
  int32_t SelectedIndex() override;
  bool Editable() override;
  std::u16string State() override;
  // HTML.
  std::u16string Type() override;
  std::u16string Name() override;
  bool ReadOnly() override;
  std::u16string Src() override;
  int32_t MaxLength() override;
  platform::Ref<platform::Element> Form() override;
  bool SetSelectionStart(int32_t start) override;
  bool SetSelectionEnd(int32_t end) override;
  bool Multiple() override;
  std::optional<int32_t> Size() override;
  platform::Ref<NodeList> Options() override;
  bool Selected() override;
  std::u16string Text() override;
  int32_t Index() override;
  std::u16string Href() override;
  bool IsMap() override;
  std::u16string UseMap() override;
  platform::Ref<platform::Document> ContentDocument() override;
  platform::Ref<DOMWindow> ContentWindow() override;
  std::u16string Code() override;
  std::u16string CodeBase() override;
  std::u16string CodeType() override;
  int32_t CellIndex() override;
  std::u16string HtmlFor() override;

 private:
  ModelNode* node_;
};

// The options of a select list and their selectedness, for one document generation.
struct SelectState {
  uint64_t generation = UINT64_MAX;
  std::vector<NodeIndex> options;
  std::vector<bool> selected;
  std::unordered_map<NodeIndex, int32_t> indexOf;  // option node -> position in `options`
};

// Per-node objects made on first request and kept: node lists, the box object (with its
// tree columns) and a select list's options.
struct NodeExtras {
  std::unique_ptr<ModelNodeList> children;
  std::unique_ptr<ModelNodeList> anonymous;
  std::unique_ptr<ModelNodeList> options;
  std::unique_ptr<ModelBoxObject> box;
  std::unique_ptr<SelectState> select;
};

// Helpers shared by the model's sources.
std::u16string AsciiLower(std::u16string_view text);
std::u16string AsciiUpper(std::u16string_view text);
bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b);
// True when `lower` is `text` with its ASCII capitals in lower case.
bool EqualsAsciiLowered(std::u16string_view lower, std::u16string_view text);
// The text with leading and trailing ASCII white space removed and inner runs collapsed
// to one space.
std::u16string StripAndCollapseWhitespace(std::u16string_view text);
// Options of a select list in tree order (direct OPTION children and those of OPTGROUP
// children), and their selectedness after the list's rules.
std::vector<NodeIndex> SelectOptions(ModelNode& select);
std::vector<bool> OptionSelectedness(ModelNode& select, const std::vector<NodeIndex>& options);
// Both of the above for a select list, computed once per document generation.
const SelectState& SelectStateOf(ModelNode& select);
// The select list of an option (its parent, or the parent of its OPTGROUP), or nullptr.
ModelNode* SelectOfOption(ModelNode& option);

}  // namespace tessivane::platform::model
