#pragma once

#include <memory>
#include <string>

#include "elements/attributes_map.h"
#include "elements/element_info.h"
#include "elements/ff_element.h"
#include "output/rect.h"
#include "platform/platform.h"

namespace tessivane {

// Any browser-chrome control: its node, id, tag, chrome paths, screen rectangles and the
// flags every chrome control reports.
class FFXULElement : public FFElement {
 public:
  explicit FFXULElement(const FFXULElementInfo& info);
  ~FFXULElement() override;

  bool IsVisible() const override;
  std::u16string_view GetId() const override { return controlId_; }
  int WriteHTMLToStream(const XMLUtilWrapper&, XMLStream) override { return 0; }
  int CaptureProperties() override;
  void ReleaseNode() override;
  bool IsHidden() const override { return false; }
  std::u16string GetSubType() const override;
  int WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) override;

  virtual Rect GetScreenRect() const { return screenRect_; }
  virtual Rect GetScreenClientRect() const { return screenClientRect_; }
  virtual void SetScreenRects(const Rect& rect, const Rect& clientRect);

  // Sets the override on this element and every chrome element below it.
  void SetVisibilityOverride(int value);

  // Shared helpers of the chrome classes.
  static std::u16string TagName(platform::Node& node);
  static bool ComputeScreenRect(platform::Node& node, Rect& rect);
  static bool BoxShown(platform::Node& node);
  static platform::Ref<platform::Element> FirstChildWithTag(platform::Node& parent,
                                                            const std::u16string& tag);
  static platform::Ref<platform::Element> FirstChildWithTagAndAttribute(
      platform::Node& parent, const std::u16string& tag, const std::u16string& attribute,
      const std::u16string& value);
  static platform::Ref<platform::Element> FirstChildWithClass(platform::Node& parent,
                                                              const std::u16string& className);
  static platform::Ref<platform::NodeList> AnonymousChildNodes(platform::Node& node);
  static platform::Ref<platform::Element> FirstAnonymousChildWithClass(
      platform::Node& node, const std::u16string& className);
  static platform::Ref<platform::Element> FirstAnonymousChildWithTag(platform::Node& node,
                                                                     const std::u16string& tag);

 protected:
  // True when the node has the attribute; its value goes to value.
  bool ReadAttribute(const std::u16string& name, std::u16string& value);
  platform::Node* GetNode() const { return node_.get(); }

  platform::Ref<platform::Node> node_;
  std::u16string controlId_;
  std::u16string tagName_;
  std::u16string tagId_;
  SharedPath fullElementPath_;  // shared with the element's ancestors
  SharedPath elementPath_;
  int visible_ = 0;
  int focused_ = 0;
  int enabled_ = 1;
  int transient_ = 0;
  Rect screenRect_;
  Rect screenClientRect_;
  std::unique_ptr<FFAttributesMap> attributes_;
  int visibilityOverrideValue_ = 0;
  int visibilityOverrideSet_ = 0;
  // An object a subclass attaches for the capture; dropped with the node.
  std::unique_ptr<struct FFAuxiliaryObject> auxiliary_;
};

// Base of the objects chrome classes attach to an element while it is being captured.
struct FFAuxiliaryObject {
  virtual ~FFAuxiliaryObject() = default;
};


}  // namespace tessivane
