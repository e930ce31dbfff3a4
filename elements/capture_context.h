#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/platform.h"
#include "siblings/capture_configuration_wrapper.h"

namespace tessivane {

class FFElement;
class FFElementArena;
class FFHTMLBrowserControl;
class FFHTMLElement;
class FFStackingContext;

using NativeWindowHandle = void*;

// What an element may ask of the capture it belongs to: everything an element class reads
// or writes back beyond its own node. The snapshot generator implements it for every
// capture; a test implements it with tests/support/fake_capture_context.h. An element holds
// its context from construction on, and never without one.
class FFCaptureContext {
 public:
  // ---- Storage
  // Where the capture's page elements and their texts live (elements/element_arena.h).
  virtual FFElementArena& ElementArena() = 0;

  // ---- The run
  // The native window the host asked for; its number starts every control id.
  virtual NativeWindowHandle GetWindow() const = 0;
  // The host's install path, where the core client library lives.
  virtual const std::u16string& GetPath() const = 0;
  // The chrome window being captured (null before target location found it).
  virtual const platform::Ref<platform::XULWindow>& GetCurrentChromeWindow() const = 0;
  // The focused node of the captured window, null when none.
  virtual const platform::Ref<platform::Node>& GetFocusNode() const = 0;
  // 1 when the focus node is set and is node.
  virtual int IsFocusNode(platform::Node& node) const = 0;

  // ---- The host's configuration
  virtual const CaptureConfigurationWrapper& GetConfiguration() const = 0;
  virtual ConfigurationHandle GetConfigurationHandle() const = 0;
  // False when the configuration names no control at all: elements then need not look up
  // their commands one by one.
  virtual bool HasControlCommands() = 0;
  virtual bool CaptureAllImages() const = 0;
  virtual bool HasPointOfInterest() const = 0;
  // Limit on the URL bar's auto-complete records; negative means no limit.
  virtual int32_t GetMaxItemCount() const = 0;
  // The host's flags that the plug-in capture may clear (either may be null).
  virtual int32_t* ScriptAccessFlag() const = 0;
  virtual int32_t* OtherAccessFlag() const = 0;

  // ---- The capture's other elements
  // The element made for a node in this capture, or null.
  virtual FFElement* FindElementForNode(platform::Node& node) const = 0;
  // True while the build serves a markup write: page elements then keep their nodes until
  // post-processing, as their markup is read from the live node.
  virtual bool KeepsPageNodes() const = 0;

  // ---- Write-backs
  // A sentence for the host's last-error text: what a successful capture left out or could
  // not do (each sentence once, in the order noted).
  virtual void NoteLeftOut(const std::u16string& sentence) = 0;
  // A page element whose post-processing needs the whole tree or its node after its own
  // capture (labels, tables, frames); post-processed in the order added.
  virtual void AddLatePageElement(FFHTMLElement* element) = 0;

  // ---- Documents
  // Captures a page document shown by a document host (a content browser or a frame):
  // its queries, the hit path of the point of interest, and the walk of its elements
  // below hostElement. Returns the first non-zero capture result, else 0.
  virtual int CaptureDocument(platform::Document& document, FFElement& hostElement, FFHTMLBrowserControl& host) = 0;

 protected:
  ~FFCaptureContext() = default;
};

}  // namespace tessivane
