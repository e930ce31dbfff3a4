#pragma once

// Facets of HTML elements. Each is handed out by Node::As...() only for an element of the
// matching tag in the XHTML namespace. Values reflect attributes the way the DOM does
// (absent boolean attribute = false, URLs resolved against the document's address) unless
// the page changed them (the live value of a field, a checked box, a selection).

#include <cstdint>
#include <optional>
#include <string>

#include "platform/dom.h"

namespace tessivane::platform {

// BUTTON.
class TESSIVANE_PLATFORM_API HTMLButtonElement : public RefCounted {
 public:
  virtual std::u16string Type() = 0;  // "submit", "reset" or "button" (lower case)
  virtual std::u16string Name() = 0;
  virtual std::u16string Value() = 0;
  virtual bool Disabled() = 0;

 protected:
  ~HTMLButtonElement() = default;
};

// INPUT.
class TESSIVANE_PLATFORM_API HTMLInputElement : public RefCounted {
 public:
  // The type in lower case; "text" when absent or not one the browser knows.
  virtual std::u16string Type() = 0;
  virtual std::u16string Name() = 0;
  virtual std::u16string Value() = 0;
  virtual bool ReadOnly() = 0;
  virtual bool Disabled() = 0;
  virtual std::u16string Src() = 0;
  virtual bool Checked() = 0;
  virtual int32_t MaxLength() = 0;
  // Fail (empty) for types without text selection (check boxes, buttons, ...).
  virtual std::optional<int32_t> SelectionStart() = 0;
  virtual std::optional<int32_t> SelectionEnd() = 0;
  virtual Ref<Element> Form() = 0;  // the form owning the field, or null

 protected:
  ~HTMLInputElement() = default;
};

// TEXTAREA.
class TESSIVANE_PLATFORM_API HTMLTextAreaElement : public RefCounted {
 public:
  virtual std::u16string Name() = 0;
  virtual std::u16string Value() = 0;
  virtual bool ReadOnly() = 0;
  virtual bool Disabled() = 0;
  virtual std::optional<int32_t> SelectionStart() = 0;
  virtual std::optional<int32_t> SelectionEnd() = 0;
  // Setting follows the DOM: the value is taken as unsigned (so -1 means "the end"), clamped
  // to the text length; a start beyond the end moves the end, an end before the start moves
  // the start.
  virtual bool SetSelectionStart(int32_t start) = 0;
  virtual bool SetSelectionEnd(int32_t end) = 0;

 protected:
  ~HTMLTextAreaElement() = default;
};

// SELECT.
class TESSIVANE_PLATFORM_API HTMLSelectElement : public RefCounted {
 public:
  virtual bool Multiple() = 0;
  virtual std::optional<int32_t> Size() = 0;  // 0 when the attribute is absent
  virtual bool Disabled() = 0;
  virtual std::u16string Name() = 0;
  virtual int32_t SelectedIndex() = 0;  // -1 when nothing is selected
  virtual Ref<NodeList> Options() = 0;  // every OPTION of the list, in tree order

 protected:
  ~HTMLSelectElement() = default;
};

// OPTION.
class TESSIVANE_PLATFORM_API HTMLOptionElement : public RefCounted {
 public:
  virtual bool Selected() = 0;
  virtual bool Disabled() = 0;
  virtual std::u16string Text() = 0;   // text content with white space collapsed
  virtual std::u16string Label() = 0;  // "label", else the text
  virtual std::u16string Value() = 0;  // "value", else the text
  virtual int32_t Index() = 0;         // position among the list's options

 protected:
  ~HTMLOptionElement() = default;
};

// OPTGROUP.
class TESSIVANE_PLATFORM_API HTMLOptGroupElement : public RefCounted {
 public:
  virtual std::u16string Label() = 0;
  virtual bool Disabled() = 0;

 protected:
  ~HTMLOptGroupElement() = default;
};

// A.
class TESSIVANE_PLATFORM_API HTMLAnchorElement : public RefCounted {
 public:
  virtual std::u16string Href() = 0;  // absolute; empty without "href"

 protected:
  ~HTMLAnchorElement() = default;
};

// IMG.
class TESSIVANE_PLATFORM_API HTMLImageElement : public RefCounted {
 public:
  virtual bool IsMap() = 0;
  virtual std::u16string UseMap() = 0;  // the attribute as written
  virtual std::u16string Src() = 0;

 protected:
  ~HTMLImageElement() = default;
};

// FRAME.
class TESSIVANE_PLATFORM_API HTMLFrameElement : public RefCounted {
 public:
  virtual Ref<Document> ContentDocument() = 0;
  virtual Ref<DOMWindow> ContentWindow() = 0;

 protected:
  ~HTMLFrameElement() = default;
};

// IFRAME.
class TESSIVANE_PLATFORM_API HTMLIFrameElement : public RefCounted {
 public:
  virtual Ref<Document> ContentDocument() = 0;
  virtual Ref<DOMWindow> ContentWindow() = 0;

 protected:
  ~HTMLIFrameElement() = default;
};

// OBJECT.
class TESSIVANE_PLATFORM_API HTMLObjectElement : public RefCounted {
 public:
  virtual std::u16string Name() = 0;
  virtual std::u16string Type() = 0;
  virtual std::u16string Code() = 0;
  virtual std::u16string CodeBase() = 0;  // absolute
  virtual std::u16string CodeType() = 0;
  virtual Ref<Document> ContentDocument() = 0;

 protected:
  ~HTMLObjectElement() = default;
};

// EMBED.
class TESSIVANE_PLATFORM_API HTMLEmbedElement : public RefCounted {
 public:
  virtual std::u16string Name() = 0;
  virtual std::u16string Src() = 0;
  virtual std::u16string Type() = 0;

 protected:
  ~HTMLEmbedElement() = default;
};

// APPLET.
class TESSIVANE_PLATFORM_API HTMLAppletElement : public RefCounted {
 public:
  virtual std::u16string Name() = 0;
  virtual std::u16string Code() = 0;
  virtual std::u16string CodeBase() = 0;  // absolute

 protected:
  ~HTMLAppletElement() = default;
};

// TD and TH.
class TESSIVANE_PLATFORM_API HTMLTableCellElement : public RefCounted {
 public:
  virtual int32_t CellIndex() = 0;  // position among the row's cells; -1 outside a row

 protected:
  ~HTMLTableCellElement() = default;
};

// LABEL.
class TESSIVANE_PLATFORM_API HTMLLabelElement : public RefCounted {
 public:
  virtual std::u16string HtmlFor() = 0;

 protected:
  ~HTMLLabelElement() = default;
};

// MAP.
class TESSIVANE_PLATFORM_API HTMLMapElement : public RefCounted {
 public:
  virtual std::u16string Name() = 0;

 protected:
  ~HTMLMapElement() = default;
};

}  // namespace tessivane::platform
