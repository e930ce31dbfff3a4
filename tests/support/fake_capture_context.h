#pragma once

// A capture context for element tests that need no snapshot generator: an arena of its own,
// a window number, an empty configuration unless a test gives one, no focus, a node map the
// test fills, and the notes and late elements an element hands back, kept for the test to
// read. It must outlive the elements made with it.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "elements/capture_context.h"
#include "elements/element_arena.h"

namespace tessivane::testing {

class FakeCaptureContext final : public FFCaptureContext {
 public:
  explicit FakeCaptureContext(NativeWindowHandle window = nullptr) : window_(window) {}
  ~FakeCaptureContext() = default;

  FFElementArena& ElementArena() override { return arena_; }
  NativeWindowHandle GetWindow() const override { return window_; }
  const std::u16string& GetPath() const override { return path_; }
  const platform::Ref<platform::XULWindow>& GetCurrentChromeWindow() const override { return chromeWindow_; }
  const platform::Ref<platform::Node>& GetFocusNode() const override { return focusNode_; }
  int IsFocusNode(platform::Node& node) const override {
    return focusNode_ && focusNode_->Identity() == node.Identity() ? 1 : 0;
  }
  // Bound on first use: it needs the host's configuration library loaded.
  const CaptureConfigurationWrapper& GetConfiguration() const override {
    if (!configuration_) configuration_.emplace();
    return *configuration_;
  }
  ConfigurationHandle GetConfigurationHandle() const override { return configurationHandle_; }
  bool HasControlCommands() override { return false; }
  bool CaptureAllImages() const override { return false; }
  bool HasPointOfInterest() const override { return false; }
  int32_t GetMaxItemCount() const override { return -1; }
  int32_t* ScriptAccessFlag() const override { return nullptr; }
  int32_t* OtherAccessFlag() const override { return nullptr; }
  FFElement* FindElementForNode(platform::Node& node) const override {
    auto found = elements_.find(node.Identity());
    return found == elements_.end() ? nullptr : found->second;
  }
  bool KeepsPageNodes() const override { return true; }  // nothing post-processes here
  void NoteLeftOut(const std::u16string& sentence) override { notes.push_back(sentence); }
  void AddLatePageElement(FFHTMLElement* element) override { lateElements.push_back(element); }
  int CaptureDocument(platform::Document&, FFElement&, FFHTMLBrowserControl&) override {
    ++documentsCaptured;
    return 0;
  }

  void SetFocusNode(platform::Ref<platform::Node> node) { focusNode_ = std::move(node); }
  void Register(platform::Node& node, FFElement* element) { elements_[node.Identity()] = element; }

  std::vector<std::u16string> notes;
  std::vector<FFHTMLElement*> lateElements;
  int documentsCaptured = 0;

 private:
  FFElementArena arena_;
  NativeWindowHandle window_;
  std::u16string path_;
  platform::Ref<platform::XULWindow> chromeWindow_;
  platform::Ref<platform::Node> focusNode_;
  mutable std::optional<CaptureConfigurationWrapper> configuration_;
  ConfigurationHandle configurationHandle_ = nullptr;
  std::unordered_map<uintptr_t, FFElement*> elements_;
};

// The context of elements that tests of tree mechanics make outside any capture (they
// read nothing of it): one per test program, alive until it exits.
inline FakeCaptureContext& DetachedTestContext() {
  static FakeCaptureContext context;
  return context;
}

}  // namespace tessivane::testing
