/*
 * Captures and writes APPLET, EMBED and OBJECT elements. Each CaptureProperties runs the base
 * element's capture first and stops on a nonzero result. It then reads the element's own fields
 * (for OBJECT, also its PARAM children) and takes either the Flash capture or the Java
 * supplemental capture. Each WritePropertiesToStream chains through FFHTMLAppletContainer, which
 * writes the applet control collection, then adds its own fields. IsFlash is recomputed at write
 * time from the captured fields, so the Flash properties and item records follow the same decision
 * as the capture.
 */
#include "elements/html/plugins.h"

#include <string_view>

#include "output/property_writers.h"
#include "output/text_format.h"

namespace tessivane {

namespace {

// Compared as a prefix, so a type with parameters after it, such as
// "application/x-java-applet;version=1.4", still counts as Java.
constexpr std::u16string_view kJavaAppletType = u"application/x-java-applet";
constexpr std::u16string_view kFlashType = u"application/x-shockwave-flash";
constexpr std::u16string_view kFlashExtension = u".swf";
// Only the presence of these EMBED attribute names matters; their values are never read.
constexpr std::u16string_view kJavaAttributes[] = {u"java_codebase", u"java_code",
                                                    u"java_archive"};

// The length test comes first, so substr is only taken on a text at least as long as the prefix.
bool StartsWithIgnoringAsciiCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && EqualsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithIgnoringAsciiCase(std::u16string_view text, std::u16string_view suffix) {
  return text.size() >= suffix.size() &&
         EqualsIgnoringAsciiCase(text.substr(text.size() - suffix.size()), suffix);
}

void WriteFlashProperties(const XMLUtilWrapper& xml, XMLStream stream,
                          const FFFlashCaptureState& flash, const std::u16string& source) {
  WriteIntProperty(xml, stream, prop::kFlashProcessId, 1, flash.processId);
  WriteUrlProperty(xml, stream, prop::kFlashObjectSource, 1, source);
  WriteBoolProperty(xml, stream, prop::kScriptAccessAllowed, 1, flash.scriptAccessAllowed);
  WriteBoolProperty(xml, stream, prop::kFlashCaptureModuleLoaded, 1, flash.captureModuleLoaded);
}

}  // namespace

// The last "." wins, and a "/", "\" or space after it resets the search. For example,
// "a.b.swf?x=1" gives ".swf?x=1", "dir.v2/movie" gives an empty string, and "clip.swf" gives
// ".swf".
std::u16string FindPathExtension(const std::u16string& path) {
  size_t dot = std::u16string::npos;
  for (size_t i = 0; i < path.size(); ++i) {
    const char16_t c = path[i];
    if (c == u'.') {
      dot = i;
    } else if (c == u'/' || c == u'\\' || c == u' ') {
      dot = std::u16string::npos;
    }
  }
  return dot == std::u16string::npos ? std::u16string() : path.substr(dot);
}

bool IsFlashContent(const std::u16string& type, const std::u16string& source) {
  // A non-empty type decides alone and is compared exactly, with letter case. The source is
  // consulted only when there is no type.
  if (!type.empty()) return type == kFlashType;
  // Only the first four code units are compared, so ".swf?x=1" matches. ".SWF" does not match,
  // because this comparison keeps letter case.
  return std::u16string_view(FindPathExtension(source)).substr(0, kFlashExtension.size()) ==
         kFlashExtension;
}

// ---- FFHTMLAppletContainer ---------------------------------------------------------------

FFHTMLAppletContainer::~FFHTMLAppletContainer() = default;

// The collection property is written only when the supplemental capture stored a non-empty
// snapshot.
int FFHTMLAppletContainer::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  int result = FFHTMLElement::WritePropertiesToStream(xml, stream);
  if (result != 0) return result;
  if (!appletControlCollection_.empty()) {
    WriteSnapshotControlCollectionProperty(xml, stream, prop::kAppletControlCollection, 1,
                                           appletControlCollection_);
  }
  return 0;
}

// ---- FFHTMLApplet ------------------------------------------------------------------------

FFHTMLApplet::~FFHTMLApplet() = default;

// An APPLET is always Java (IsJavaApplet returns true), so it always goes to the supplemental
// capture, which looks for the applet's window.
int FFHTMLApplet::CaptureProperties() {
  int result = FFHTMLElement::CaptureProperties();
  if (result != 0) return result;
  if (auto applet = node_ ? node_->AsHTMLAppletElement() : nullptr) {
    name_ = applet->Name();
    code_ = applet->Code();
    codeBase_ = applet->CodeBase();
  }
  if (auto element = node_ ? node_->AsElement() : nullptr) classId_ = element->GetAttribute(u"classid");
  RunJavaSupplementalCapture();
  // Set whether or not the supplemental capture found a window or got an answer from the applet
  // script.
  loaded_ = true;
  return 0;
}

int FFHTMLApplet::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  int result = FFHTMLAppletContainer::WritePropertiesToStream(xml, stream);
  if (result != 0) return result;
  WriteStringProperty(xml, stream, prop::kName, 0, name_);
  WriteStringProperty(xml, stream, prop::kClassId, 0, classId_);
  WriteStringProperty(xml, stream, prop::kObjectType, 0, objectType_);
  WriteUrlProperty(xml, stream, prop::kCode, 0, code_);
  WriteUrlProperty(xml, stream, prop::kCodeBase, 0, codeBase_);
  WriteStringProperty(xml, stream, prop::kCodeType, 0, codeType_);
  WriteBoolProperty(xml, stream, prop::kLoaded, 0, loaded_);
  return 0;
}

// ---- FFHTMLEmbed -------------------------------------------------------------------------

FFHTMLEmbed::~FFHTMLEmbed() = default;

// Attribute names are matched without letter case. One qualifying attribute is enough, in any
// order.
bool FFHTMLEmbed::IsJavaApplet() const {
  for (const auto& [name, value] : attributes_) {
    if (EqualsIgnoringAsciiCase(name, u"type") && StartsWithIgnoringAsciiCase(value, kJavaAppletType)) {
      return true;
    }
    for (std::u16string_view java : kJavaAttributes) {
      if (EqualsIgnoringAsciiCase(name, java)) return true;
    }
  }
  return false;
}

int FFHTMLEmbed::CaptureProperties() {
  int result = FFHTMLElement::CaptureProperties();
  if (result != 0) return result;
  if (auto embed = node_ ? node_->AsHTMLEmbedElement() : nullptr) {
    name_ = embed->Name();
    src_ = embed->Src();
    type_ = embed->Type();
  }
  // Only the first "code" and the first "codebase" attribute in attribute order are kept; the loop
  // stops once both are found.
  bool haveCode = false;
  bool haveCodeBase = false;
  for (const auto& [name, value] : attributes_) {
    if (!haveCode && EqualsIgnoringAsciiCase(name, u"code")) {
      code_ = value;
      haveCode = true;
    } else if (!haveCodeBase && EqualsIgnoringAsciiCase(name, u"codebase")) {
      codeBase_ = value;
      haveCodeBase = true;
    }
    if (haveCode && haveCodeBase) break;
  }
  // The Flash result, which may be the restart code, is returned directly, so Flash content never
  // takes the Java path.
  if (IsFlash()) return RunFlashCapture(*this, src_, flash_);
  RunJavaSupplementalCapture();
  return 0;
}

int FFHTMLEmbed::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  int result = FFHTMLAppletContainer::WritePropertiesToStream(xml, stream);
  if (result != 0) return result;
  WriteStringProperty(xml, stream, prop::kName, 0, name_);
  WriteUrlProperty(xml, stream, prop::kSrc, 0, src_);
  WriteUrlProperty(xml, stream, prop::kCode, 0, code_);
  WriteUrlProperty(xml, stream, prop::kCodeBase, 0, codeBase_);
  // Uses the same type_ and src_ that chose the Flash path during capture, so these properties
  // appear exactly when the Flash capture ran.
  if (IsFlash()) WriteFlashProperties(xml, stream, flash_, src_);
  return 0;
}

// Only Flash content keeps output. WriteFlashOutput returns 0 without writing when there is none,
// and it hands over the buffer so a second call writes nothing.
int FFHTMLEmbed::WriteItemRecordsToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  return WriteFlashOutput(xml, stream, flash_);
}

// ---- FFHTMLObject ------------------------------------------------------------------------

FFHTMLObject::~FFHTMLObject() = default;

// Any one test is enough: a type with the Java prefix, a code name ending in ".class", or a
// codetype equal to "application/java", all ignoring letter case.
bool FFHTMLObject::IsJavaApplet() const {
  return StartsWithIgnoringAsciiCase(type_, kJavaAppletType) ||
         EndsWithIgnoringAsciiCase(code_, u".class") ||
         EqualsIgnoringAsciiCase(codeType_, u"application/java");
}

void FFHTMLObject::ReadParams() {
  // PARAM names and the fields they fill: the movie's source in any letter case and every
  // time (the last one counts); the others only as written and only while still empty.
  struct Param {
    std::u16string_view name;
    std::u16string FFHTMLObject::*field;
    bool isSource;
  };
  static constexpr Param kParams[] = {{u"source", &FFHTMLObject::paramSource_, true},
                                      {u"type", &FFHTMLObject::type_, false},
                                      {u"code", &FFHTMLObject::code_, false},
                                      {u"codetype", &FFHTMLObject::codeType_, false}};
  // Only direct children are read, so PARAMs inside nested elements are ignored. The node_ must be
  // non-null here; CaptureProperties checks it before calling.
  for (platform::Ref<platform::Node> child = node_->FirstChild(); child; child = child->NextSibling()) {
    auto param = child->AsHTMLElement();
    if (!param || !EqualsIgnoringAsciiCase(param->LocalName(), u"param")) continue;
    const std::u16string name = param->GetAttribute(u"name");
    for (const Param& known : kParams) {
      // For example, the names "Source" and then "source" are both taken and the last value wins.
      // A name of "TYPE" matches nothing, because only "source" ignores letter case.
      if (known.isSource ? !EqualsIgnoringAsciiCase(name, known.name) : name != known.name) continue;
      std::u16string& field = this->*known.field;
      // CaptureProperties fills type_, code_ and codeType_ from the element first, so a PARAM only
      // supplies them when the element left them empty.
      if (known.isSource || field.empty()) field = param->GetAttribute(u"value");
      // Each PARAM name matches at most one entry, so the search over the table stops at the first
      // match.
      break;
    }
  }
}

int FFHTMLObject::CaptureProperties() {
  int result = FFHTMLElement::CaptureProperties();
  if (result != 0) return result;
  if (auto object = node_ ? node_->AsHTMLObjectElement() : nullptr) {
    name_ = object->Name();
    type_ = object->Type();
    code_ = object->Code();
    codeBase_ = object->CodeBase();
    codeType_ = object->CodeType();
  }
  if (node_) {
    if (auto element = node_->AsElement()) classId_ = element->GetAttribute(u"classid");
    // ReadParams runs after the element's own fields are read, which is what lets those fields
    // take priority over PARAM values.
    ReadParams();
  }
  // Flash detection for OBJECT uses the PARAM source, not any other attribute of the element.
  if (IsFlash()) {
    result = RunFlashCapture(*this, paramSource_, flash_);
  } else {
    RunJavaSupplementalCapture();
  }
  // Set before returning, so loaded_ is true even when the Flash capture returns the restart code.
  loaded_ = true;
  return result;
}

int FFHTMLObject::WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  int result = FFHTMLAppletContainer::WritePropertiesToStream(xml, stream);
  if (result != 0) return result;
  WriteStringProperty(xml, stream, prop::kName, 0, name_);
  WriteStringProperty(xml, stream, prop::kClassId, 0, classId_);
  WriteStringProperty(xml, stream, prop::kObjectType, 0, type_);
  WriteUrlProperty(xml, stream, prop::kCode, 0, code_);
  WriteUrlProperty(xml, stream, prop::kCodeBase, 0, codeBase_);
  WriteStringProperty(xml, stream, prop::kCodeType, 0, codeType_);
  WriteBoolProperty(xml, stream, prop::kLoaded, 0, loaded_);
  // Written even when no source PARAM was found, in which case it is an empty string.
  WriteStringProperty(xml, stream, prop::kObjectParamSource, 1, paramSource_);
  if (IsFlash()) WriteFlashProperties(xml, stream, flash_, paramSource_);
  return 0;
}

int FFHTMLObject::WriteItemRecordsToStream(const XMLUtilWrapper& xml, XMLStream stream) {
  return WriteFlashOutput(xml, stream, flash_);
}

}  // namespace tessivane
