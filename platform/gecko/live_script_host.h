#pragma once

// Plays the model's pages with the real browser: scripts that the capture appends to a
// page run in the real page's browsing context, and scrolling into view, text selection and
// navigation are repeated there (Marionette scripts in the content context); a script's
// answer is written back into the model's transfer element, where the capture reads it.

#include <optional>
#include <string>
#include <vector>

#include "platform/gecko/marionette_client.h"
#include "platform/model/model_browser.h"

namespace tessivane::gecko {

class LiveScriptHost : public platform::model::ScriptHost {
 public:
  LiveScriptHost(MarionetteClient& client, platform::model::ModelBrowser& browser)
      : client_(&client), browser_(&browser) {}

  void RunScript(platform::model::ModelDocument& document, platform::model::ModelNode& script,
                 const std::u16string& text) override;
  void OnScrollIntoView(platform::model::ModelNode& element, bool alignToTop) override;
  void OnTextSelection(platform::model::ModelNode& control, int32_t start, int32_t end) override;
  void OnNavigate(platform::model::ModelDocShell& shell, const std::u16string& location) override;
  void OnRangeSelected(platform::model::ModelDocument& document, platform::model::ModelNode& start,
                       uint32_t startOffset, platform::model::ModelNode& end, uint32_t endOffset) override;

  // The first failure of the browser during the capture (the capture itself goes on with
  // what it has; the host reports this afterwards).
  const std::optional<LiveBrowserError>& Failure() const { return failure_; }
  // Operations repeated in the real page since the last capture.
  int PageChanges() const { return pageChanges_; }
  // Scripts the page could not run, and why (their reason is also the script's error answer).
  const std::vector<std::string>& Notes() const { return notes_; }

 private:
  // Where a script runs: Marionette's sandbox (null: a fresh one that sees the page's
  // globals), and whether every frame on the way is entered so that the script runs in
  // the target document's own globals rather than reaching it from the tab's page.
  struct Where {
    const char* sandbox = nullptr;
    bool inFrameGlobals = false;
  };
  // Runs `body` after the prelude that finds the target: arguments[0] the frame path,
  // arguments[1] the node path (null: the document), arguments[2] `extra`.
  Json::Value RunInPage(const std::string& body, platform::model::ModelDocument& document,
                        const platform::model::ModelNode* node, Json::Value extra, const Where& where);
  Json::Value RunInPage(const std::string& body, platform::model::ModelDocument& document,
                        const platform::model::ModelNode* node, Json::Value extra) {
    return RunInPage(body, document, node, std::move(extra), Where());
  }
  void Record(const LiveBrowserError& error);

  MarionetteClient* client_;
  platform::model::ModelBrowser* browser_;
  std::optional<LiveBrowserError> failure_;
  std::vector<std::string> notes_;
  int pageChanges_ = 0;
};

}  // namespace tessivane::gecko
