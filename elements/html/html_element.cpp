#include "elements/html/html_element.h"

#include "elements/element_id.h"
#include "elements/html/document_host.h"

namespace tessivane {

FFHTMLElement::FFHTMLElement(const FFHTMLElementInfo& info)
    : FFElement(info.generator),
      node_(info.node),
      hidden_(info.hidden),
      tagName_(info.tagName),
      elementPath_(info.elementPath),
      fullElementPath_(info.fullElementPath),
      display_(info.display),
      position_(info.position),
      positioned_(info.position != kPositionStatic ? 1 : 0),
      visibilityValue_(info.visibility),
      overflowX_(info.overflowX),
      overflowY_(info.overflowY),
      zIndex_(info.zIndex) {
  id_ = MakeControlId(info.generator, u":HTML:", tagName_, node_.get());
}

FFHTMLElement::~FFHTMLElement() = default;

int FFHTMLElement::WriteHTMLToStream(const XMLUtilWrapper&, XMLStream) { return 0; }
int FFHTMLElement::PerformControlCommands() { return 0; }
int FFHTMLElement::CaptureProperties() { return 0; }
void FFHTMLElement::PostProcessElement() {}
void FFHTMLElement::ReleaseNode() { node_.reset(); }
int FFHTMLElement::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  return FFElement::WritePropertiesToStream(xml, stream);
}
FFDocumentHost* FFHTMLElement::GetDocumentHost() {
  return dynamic_cast<FFDocumentHost*>(FindEnclosingBrowser());
}
bool FFHTMLElement::IsDocumentLevel(const FFElement*) { return false; }
std::u16string FFHTMLElement::BrowserSubType() const {
  return u"Browser" + std::u16string(ArchetypeName(GetElementType()));
}
void FFHTMLElement::FindClippingParent(FFDocumentHost*) {}

}  // namespace tessivane
