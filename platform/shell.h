#pragma once

// The browser's windows as the module finds them: the window mediator with its top-level
// chrome windows, their base windows, widgets and document shells, and the focus manager.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dom.h"

namespace tessivane::platform {

class XULWindow;
class BaseWindow;
class Widget;

// Native-data kinds of a widget.
namespace native_data {
inline constexpr uint32_t kWindow = 0;
inline constexpr uint32_t kWidget = 3;  // the widget's own native window
}  // namespace native_data

class TESSIVANE_PLATFORM_API WindowMediator : public RefCounted {
 public:
  // Every top-level chrome window of any type, in the mediator's order.
  virtual std::vector<Ref<XULWindow>> GetXULWindows() = 0;

 protected:
  ~WindowMediator() = default;
};

// A top-level chrome window.
class TESSIVANE_PLATFORM_API XULWindow : public RefCounted {
 public:
  virtual Ref<DocShell> GetDocShell() = 0;  // the chrome document's shell
  virtual Ref<BaseWindow> AsBaseWindow() = 0;

 protected:
  ~XULWindow() = default;
};

class TESSIVANE_PLATFORM_API BaseWindow : public RefCounted {
 public:
  virtual Ref<Widget> GetMainWidget() = 0;
  virtual bool GetVisibility() = 0;

 protected:
  ~BaseWindow() = default;
};

class TESSIVANE_PLATFORM_API Widget : public RefCounted {
 public:
  // The native handle of the given kind (native_data::k...); null when there is none.
  virtual HWND GetNativeData(uint32_t kind) = 0;

 protected:
  ~Widget() = default;
};

// A document shell: the holder of one document at a time (chrome or content).
class TESSIVANE_PLATFORM_API DocShell : public RefCounted {
 public:
  virtual Ref<Document> GetDocument() = 0;
  virtual bool IsContent() = 0;
  // Non-zero while the shell is loading (the busy flags of the document shell).
  virtual uint32_t GetBusyFlags() = 0;
  // Every content shell at or below this one in forward (pre-)order: top-level content
  // shells of a chrome window, each followed by the shells of its frames.
  virtual std::vector<Ref<DocShell>> GetContentShells() = 0;
  // Starts loading a location in this shell; the shell then shows a new document. False
  // when the location is empty.
  virtual bool LoadURI(const std::u16string& location) = 0;

 protected:
  ~DocShell() = default;
};

class TESSIVANE_PLATFORM_API FocusManager : public RefCounted {
 public:
  virtual Ref<Element> GetFocusedElement() = 0;
  virtual Ref<DOMWindow> GetFocusedWindow() = 0;

 protected:
  ~FocusManager() = default;
};

}  // namespace tessivane::platform
