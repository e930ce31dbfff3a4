#pragma once

#include <string>
#include <string_view>

#include "output/rect.h"
#include "output/result_records.h"
#include "platform/platform.h"

namespace tessivane {

// What the page walker and the page elements need from the element that shows a document
// (an HTML frame or inline frame, or the chrome's content browser). The document host
// classes implement it next to their element base.
class FFDocumentHost {
 public:
  virtual ~FFDocumentHost() = default;

  // Screen rectangle of the host's content area; page rectangles are shifted by its origin.
  virtual Rect GetBrowserClientRect() const = 0;
  // Whether the host element itself is visible; nothing inside a hidden host is.
  virtual bool IsHostVisible() const = 0;
  // The hosted document's body and root element: the scroll correction climbs up to them.
  // Either may be null (a document without body).
  virtual platform::Node* GetBodyNode() const = 0;
  virtual platform::Node* GetRootNode() const = 0;
  // The document stream: "<HTMLELEMENT><NAME>name</NAME><REFID>refId</REFID>" for each page
  // element passed, and the matching "</HTMLELEMENT>" after its descendants.
  virtual void WriteHTMLElementRecord(const std::u16string& name, std::u16string_view refId) = 0;
  virtual void EndHTMLElementRecord() = 0;
  // A point-of-interest result of this document.
  virtual void AddPointResult(PointOfInterestResultInfo result) = 0;
};

}  // namespace tessivane
