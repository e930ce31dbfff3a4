// `tessivane --inspect FILE.html`: the command a newcomer runs, on the sample scene.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Collects what one run of the host printed and how it ended.
struct Outcome {
  int status = -1;
  std::string output;  // stdout and stderr together
};

// Runs the host binary through the shell with stderr merged into stdout, so `output` holds both in
// the order the process wrote them.
Outcome RunHost(const std::string& arguments) {
  Outcome outcome;
  const std::string command = std::string(TESSIVANE_HOST_PATH) + " " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  // If the shell cannot be started, the outcome keeps status -1 and empty output.
  if (!pipe) return outcome;
  char buffer[4096];
  size_t read = 0;
  while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0) outcome.output.append(buffer, read);
  const int status = pclose(pipe);
  // A process killed by a signal has no exit code and also gives -1, so tests can tell it apart
  // from any real exit status.
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  // Counts occurrences that do not overlap: each search resumes past the end of the previous
  // match, so "aa" is found once in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

class InspectCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the X's in place, so the pattern must be a writable array, not a string
    // literal.
    char pattern[] = "/tmp/tessivane-inspect-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    // Only the page and its ".part" file are removed; if the host left anything else, rmdir fails
    // and the folder stays.
    std::remove((folder_ + "/page.html").c_str());
    std::remove((folder_ + "/page.html.part").c_str());
    rmdir(folder_.c_str());
  }
  std::string folder_;
};

TEST_F(InspectCommand, WritesOnePageHoldingEveryCapturedObject) {
  const std::string scene = "--scene " TESSIVANE_EXAMPLES_DIR "/browser.json";
  // A plain run prints the control-info document, whose `<OBJECT>` envelopes give the count the
  // page must match.
  const Outcome printed = RunHost(scene);
  ASSERT_EQ(printed.status, 0) << printed.output;
  const std::string page = folder_ + "/page.html";
  const Outcome inspected = RunHost(scene + " --inspect " + page);
  ASSERT_EQ(inspected.status, 0) << inspected.output;
  EXPECT_EQ(inspected.output, "");  // the document goes into the page, not to the terminal

  const std::string html = ReadFile(page);
  EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
  // One object record per captured envelope; every object starts with its parent's index.
  EXPECT_EQ(Count(html, "{\"parent\":"), Count(printed.output, "<OBJECT>"));
  EXPECT_GT(Count(html, "{\"parent\":"), 40u);
  // Self-contained: the page's own markup names no other resource.
  const size_t data = html.find("<script id=\"capture-data\"");
  ASSERT_NE(data, std::string::npos);
  // Keeps the markup before the data script and from its closing tag on, so captured texts inside
  // the embedded data cannot trip the checks.
  const std::string markup = html.substr(0, data) + html.substr(html.find("</script>", data));
  for (const char* reference : {"src=", "href=", "url(", "@import", "http:", "https:"}) {
    EXPECT_EQ(markup.find(reference), std::string::npos) << reference;
  }
}

TEST_F(InspectCommand, FailuresLeaveNoPageBehind) {
  const std::string scene = "--scene " TESSIVANE_EXAMPLES_DIR "/browser.json";
  const Outcome missingFolder = RunHost(scene + " --inspect " + folder_ + "/no/such/folder/page.html");
  EXPECT_EQ(missingFolder.status, 1);
  // The message names the ".part" path rather than the page itself.
  EXPECT_NE(missingFolder.output.find("tessivane: --inspect: cannot write " + folder_ + "/no/such/folder/page.html.part"),
            std::string::npos)
      << missingFolder.output;

  const Outcome markup = RunHost(scene + " --id x --html --inspect " + folder_ + "/page.html");
  // Contradictory or incomplete options exit with 2, apart from the write failure's 1.
  EXPECT_EQ(markup.status, 2);
  EXPECT_NE(markup.output.find("--inspect shows the control tree; it cannot show --html markup"), std::string::npos);
  const Outcome noFile = RunHost(scene + " --inspect");
  EXPECT_EQ(noFile.status, 2);
  EXPECT_NE(noFile.output.find("--inspect needs 1 argument(s)"), std::string::npos) << noFile.output;
  // None of the three failing runs left a page.
  EXPECT_FALSE(std::ifstream(folder_ + "/page.html").good());
}

}  // namespace
