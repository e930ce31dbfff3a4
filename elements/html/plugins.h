#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "elements/html/html_element.h"

namespace tessivane {

// Elements that may hold a plug-in or a Java applet. A Java applet gets the supplemental
// capture: the applet script reports the applet's own control tree, kept as the
// "Applet Control Collection".
class FFHTMLAppletContainer : public FFHTMLElement {
 public:
  using FFHTMLElement::FFHTMLElement;
  ~FFHTMLAppletContainer() override;

  virtual bool IsJavaApplet() const = 0;
  int WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) override;

  uint32_t GetJavaProcessId() const { return javaProcessId_; }
  bool IsSupplementalCaptureOn() const { return supplementalCapture_; }
  const std::u16string& GetAppletControlCollection() const { return appletControlCollection_; }

 protected:
  // Finds the applet's window, asks the core client whether to capture it and, if so, runs
  // the applet script in the page. Does nothing unless IsJavaApplet().
  void RunJavaSupplementalCapture();

 private:
  uint32_t javaProcessId_ = UINT32_MAX;  // all bits set: no process found
  bool supplementalCapture_ = false;
  std::u16string appletControlCollection_;
};

// What a Flash movie hands back through its script entry points.
struct FFFlashCaptureState {
  std::unique_ptr<char16_t[]> output;  // the movie's XML, written once among the children
  int outputLength = 0;                // in code units
  bool scriptAccessAllowed = false;
  bool captureModuleLoaded = false;
  int32_t processId = 0;
};

// EMBED and OBJECT content that is Flash: finds the movie's window and process, applies the
// movie's script-access policy and drives the capture module inside the movie. `source` is
// the movie's address (the embed's source, the object's parameter source). Output that could
// break the host's document is left out, and the capture's notes say so. Returns 0 or the
// restart code when the movie performed control commands.
int RunFlashCapture(FFHTMLElement& element, const std::u16string& source,
                    FFFlashCaptureState& state);

// Writes the movie's output raw into the stream, once; the buffer is freed afterwards.
int WriteFlashOutput(const XMLUtilWrapper& xml, XMLStream stream, FFFlashCaptureState& state);

// Flash content: the type names Flash exactly, or there is no type and the extension of
// `source` begins with ".swf".
bool IsFlashContent(const std::u16string& type, const std::u16string& source);
// The extension of the last path segment: from its last "." to the end, or empty. A "/",
// "\" or space starts a new segment (so a query after the name stays in the extension).
std::u16string FindPathExtension(const std::u16string& path);

class FFHTMLApplet : public FFHTMLAppletContainer {
 public:
  using FFHTMLAppletContainer::FFHTMLAppletContainer;
  ~FFHTMLApplet() override;
  FFElementType GetElementType() const override { return kHTMLApplet; }
  std::u16string GetSubType() const override { return u"AppletHTMLElement"; }
  int CaptureProperties() override;
  int WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) override;
  bool IsJavaApplet() const override { return true; }

 private:
  std::u16string name_;
  std::u16string classId_;
  std::u16string objectType_;
  std::u16string code_;
  std::u16string codeBase_;
  std::u16string codeType_;
  bool loaded_ = false;
};

class FFHTMLEmbed : public FFHTMLAppletContainer {
 public:
  using FFHTMLAppletContainer::FFHTMLAppletContainer;
  ~FFHTMLEmbed() override;
  FFElementType GetElementType() const override { return kHTMLEmbed; }
  std::u16string GetSubType() const override { return u"EmbedHTMLElement"; }
  int CaptureProperties() override;
  int WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) override;
  int WriteItemRecordsToStream(const XMLUtilWrapper& xml, XMLStream stream) override;
  bool IsJavaApplet() const override;

 private:
  bool IsFlash() const { return IsFlashContent(type_, src_); }

  std::u16string name_;
  std::u16string src_;
  std::u16string type_;
  std::u16string code_;
  std::u16string codeBase_;
  FFFlashCaptureState flash_;
};

class FFHTMLObject : public FFHTMLAppletContainer {
 public:
  using FFHTMLAppletContainer::FFHTMLAppletContainer;
  ~FFHTMLObject() override;
  FFElementType GetElementType() const override { return kHTMLObject; }
  std::u16string GetSubType() const override { return u"ObjectHTMLElement"; }
  int CaptureProperties() override;
  int WritePropertiesToStream(const XMLUtilWrapper& xml, XMLStream stream) override;
  int WriteItemRecordsToStream(const XMLUtilWrapper& xml, XMLStream stream) override;
  bool IsJavaApplet() const override;

 private:
  bool IsFlash() const { return IsFlashContent(type_, paramSource_); }
  void ReadParams();

  std::u16string name_;
  std::u16string classId_;
  std::u16string type_;
  std::u16string code_;
  std::u16string codeBase_;
  std::u16string codeType_;
  std::u16string paramSource_;
  bool loaded_ = false;
  FFFlashCaptureState flash_;
};

}  // namespace tessivane
