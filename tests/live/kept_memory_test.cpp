// A session collects into one snapshot again and again, its answers read into the memory
// the last collection used: every collection must give the scene a fresh collection of the
// same browser state gives, whether the page grew, shrank, changed in place or lost its
// frames of another origin in between. Runs in the live capture program (its shared browser).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "live_session.h"
#include "page_server.h"

namespace tessivane::test {
namespace {

// A page of `rows` rows, each a paragraph, a field and a link.
std::string RowsPage(const std::string& title, int rows, const std::string& frame = "") {
  std::string page = "<!DOCTYPE html><html><head><title>" + title + "</title></head><body>";
  for (int i = 0; i < rows; ++i) {
    const std::string n = std::to_string(i);
    page += "<p id=\"p" + n + "\">Row \"" + n + "\" &amp; more</p><input id=\"f" + n + "\" value=\"v" + n +
            "\"><a href=\"#r" + n + "\">link " + n + "</a>";
  }
  return page + frame + "</body></html>";
}

TEST(KeptMemory, EveryCollectionIntoOneSnapshotMatchesAFreshOne) {
  PageServer remote("127.0.0.2", {{"/inner.html", RowsPage("Inner", 40)}});
  ASSERT_TRUE(remote.Listening());
  const std::string frame = "<iframe id=\"remote\" src=\"" + remote.Origin() + "/inner.html\" width=\"300\" height=\"200\"></iframe>";
  PageServer pages("127.0.0.1", {{"/large.html", RowsPage("Large", 1500)},
                                 {"/small.html", RowsPage("Small", 3)},
                                 {"/framed.html", RowsPage("Framed", 20, frame)}});
  ASSERT_TRUE(pages.Listening());
  LiveSession session;
  gecko::MarionetteClient& client = session.Client();
  struct Step {
    const char* what;
    const char* page;    // loaded first, or nullptr to keep the page
    const char* change;  // a script run in the page before collecting, or nullptr
    const char* expect;  // a field's value the capture holds
    const char* gone;    // one it no longer holds, or nullptr
  };
  const Step steps[] = {
      {"large page", "/large.html", nullptr, "v1499", nullptr},
      {"smaller page", "/small.html", nullptr, "v2", "v1499"},
      {"larger again", "/large.html", nullptr, "v1499", nullptr},
      {"changed in place", nullptr,
       "document.getElementById('p7').textContent = 'changed'; document.getElementById('f9').value = 'typed';"
       "for (let i = 0; i < 700; ++i) document.getElementById('f' + (800 + i)).remove();",
       "typed", "v1499"},
      {"with a frame of another origin", "/framed.html", nullptr, "v39", nullptr},
      {"the frame gone", nullptr, "document.getElementById('remote').remove();", "v19", "v39"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.page) {
      session.LoadUrl(pages.Origin() + step.page);
    } else {
      session.Page(step.change);
      session.Collect();
    }
    // Firefox finishes some of its chrome (the reload button's state) a moment after a
    // page loads: a pair that differs is taken again, a fault of the reuse differs every time.
    std::string kept, again;
    for (int pair = 0; pair < 5; ++pair) {
      if (pair > 0) session.Collect();
      kept = platform::model::WriteJson(session.Snapshot().scene.root());
      again = platform::model::WriteJson(gecko::CollectLiveScene(client).scene.root());
      if (kept == again) break;
    }
    const size_t differs = std::mismatch(kept.begin(), kept.end(), again.begin(), again.end()).first - kept.begin();
    EXPECT_EQ(kept.size(), again.size());
    EXPECT_EQ(differs, kept.size()) << kept.substr(differs > 200 ? differs - 200 : 0, 400) << "\n---\n"
                                    << again.substr(differs > 200 ? differs - 200 : 0, 400);
    EXPECT_TRUE(session.Snapshot().notes.empty()) << session.Snapshot().notes[0];
    const std::string xml = session.Capture();
    EXPECT_NE(xml.find(std::string("<VALUE>") + step.expect + "</VALUE>"), std::string::npos);
    if (step.gone) {
      EXPECT_EQ(xml.find(std::string("<VALUE>") + step.gone + "</VALUE>"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace tessivane::test
