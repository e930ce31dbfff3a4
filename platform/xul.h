#pragma once

// Facets of chrome (XUL) elements: box objects, the control interfaces that chrome
// bindings add to their elements, and the tree box object with its view. Values that the
// chrome keeps only as attributes ("seltype", "multiline", "readonly", ...) are read through
// Element::GetAttribute.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/dom.h"

namespace tessivane::platform {

class BoxObject;
class ContainerBoxObject;
class TreeBoxObject;
class TreeView;
class TreeColumns;
class TreeColumn;
class TreeSelection;

// Any element in the XUL namespace.
class TESSIVANE_PLATFORM_API XULElement : public RefCounted {
 public:
  virtual Ref<BoxObject> GetBoxObject() = 0;

 protected:
  ~XULElement() = default;
};

// The layout box of a chrome element, in whole screen pixels. Reads fail (empty) while the
// element has no box.
class TESSIVANE_PLATFORM_API BoxObject : public RefCounted {
 public:
  virtual std::optional<int32_t> ScreenX() = 0;
  virtual std::optional<int32_t> ScreenY() = 0;
  virtual std::optional<int32_t> Width() = 0;
  virtual std::optional<int32_t> Height() = 0;
  // The box of a "browser" (or "iframe") element, which holds a document shell.
  virtual Ref<ContainerBoxObject> AsContainerBoxObject() = 0;
  // The box of a "tree" element.
  virtual Ref<TreeBoxObject> AsTreeBoxObject() = 0;

 protected:
  ~BoxObject() = default;
};

class TESSIVANE_PLATFORM_API ContainerBoxObject : public RefCounted {
 public:
  virtual Ref<DocShell> GetDocShell() = 0;

 protected:
  ~ContainerBoxObject() = default;
};

// Elements with a label and a disabled state (buttons, check boxes, radio buttons, ...).
class TESSIVANE_PLATFORM_API XULLabeledControlElement : public RefCounted {
 public:
  virtual std::u16string Label() = 0;
  virtual bool Disabled() = 0;

 protected:
  ~XULLabeledControlElement() = default;
};

// "button", "toolbarbutton", "checkbox", "radio".
class TESSIVANE_PLATFORM_API XULButtonElement : public RefCounted {
 public:
  virtual bool Checked() = 0;
  virtual bool AutoCheck() = 0;
  virtual int32_t CheckState() = 0;  // 0 unchecked, 1 checked, 2 mixed
  virtual bool Open() = 0;           // the button's menu is open

 protected:
  ~XULButtonElement() = default;
};

// "checkbox".
class TESSIVANE_PLATFORM_API XULCheckboxElement : public RefCounted {
 public:
  virtual bool Checked() = 0;
  virtual bool AutoCheck() = 0;
  virtual int32_t CheckState() = 0;

 protected:
  ~XULCheckboxElement() = default;
};

// "textbox".
class TESSIVANE_PLATFORM_API XULTextBoxElement : public RefCounted {
 public:
  virtual std::u16string Value() = 0;
  virtual std::optional<int32_t> SelectionStart() = 0;
  virtual std::optional<int32_t> SelectionEnd() = 0;
  virtual bool Disabled() = 0;
  // The HTML input field inside the text box's anonymous content (the node that holds the
  // keyboard focus when the text box is focused); null when there is none.
  virtual Ref<Node> InputField() = 0;

 protected:
  ~XULTextBoxElement() = default;
};

// "menulist".
class TESSIVANE_PLATFORM_API XULMenuListElement : public RefCounted {
 public:
  virtual int32_t SelectedIndex() = 0;  // among the "menuitem" entries of its popup; -1
  virtual std::u16string Label() = 0;   // label of the selected entry
  virtual std::u16string Value() = 0;   // value of the selected entry
  virtual bool Editable() = 0;
  virtual bool Open() = 0;
  virtual bool Disabled() = 0;
  virtual Ref<Node> InputField() = 0;  // editable lists only

 protected:
  ~XULMenuListElement() = default;
};

// "menupopup", "popup", "panel", "tooltip".
class TESSIVANE_PLATFORM_API XULPopupElement : public RefCounted {
 public:
  virtual std::u16string State() = 0;  // "closed", "showing", "open" or "hiding"

 protected:
  ~XULPopupElement() = default;
};

// The box object of a "tree".
class TESSIVANE_PLATFORM_API TreeBoxObject : public RefCounted {
 public:
  virtual int32_t GetFirstVisibleRow() = 0;
  // The first visible row plus the page length, as the browser answers: one past the last
  // fully shown row, possibly beyond the last row of the view.
  virtual int32_t GetLastVisibleRow() = 0;
  virtual Ref<TreeView> GetView() = 0;
  virtual Ref<TreeColumns> GetColumns() = 0;
  // Rectangle of a part of a cell ("cell", "text", "twisty", "image") in CSS pixels
  // relative to the tree's box (x, y, x + width, y + height); empty when the row is not
  // shown or the part does not exist.
  virtual std::optional<Rect> GetCoordsForCellItem(int32_t row, TreeColumn& column,
                                                   const std::u16string& part) = 0;

 protected:
  ~TreeBoxObject() = default;
};

class TESSIVANE_PLATFORM_API TreeView : public RefCounted {
 public:
  virtual int32_t RowCount() = 0;
  virtual std::u16string GetCellText(int32_t row, TreeColumn& column) = 0;
  virtual int32_t GetLevel(int32_t row) = 0;
  virtual bool IsContainer(int32_t row) = 0;
  virtual bool IsContainerOpen(int32_t row) = 0;
  virtual bool IsContainerEmpty(int32_t row) = 0;
  virtual int32_t GetParentIndex(int32_t row) = 0;  // -1 for top-level rows
  virtual Ref<TreeSelection> GetSelection() = 0;

 protected:
  ~TreeView() = default;
};

class TESSIVANE_PLATFORM_API TreeSelection : public RefCounted {
 public:
  virtual bool IsSelected(int32_t row) = 0;
  virtual int32_t Count() = 0;
  virtual int32_t CurrentIndex() = 0;

 protected:
  ~TreeSelection() = default;
};

class TESSIVANE_PLATFORM_API TreeColumns : public RefCounted {
 public:
  virtual int32_t Count() = 0;
  virtual Ref<TreeColumn> GetColumnAt(int32_t index) = 0;
  virtual Ref<TreeColumn> GetPrimaryColumn() = 0;

 protected:
  ~TreeColumns() = default;
};

class TESSIVANE_PLATFORM_API TreeColumn : public RefCounted {
 public:
  virtual std::u16string Id() = 0;
  virtual int32_t Index() = 0;
  virtual bool Primary() = 0;

 protected:
  ~TreeColumn() = default;
};

}  // namespace tessivane::platform
